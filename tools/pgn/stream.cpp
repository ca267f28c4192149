// Reading a PGN file one game at a time.
#include "tools/pgn/stream.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "tools/pgn/pgn.h"

namespace {

// Reads the next piece of the file onto the buffer, having dropped what was
// handed out; false at the end of the file or when it cannot be read.
bool readMore(PgnStream& stream) {
  stream.buffer.erase(0, stream.start);
  stream.start = 0;
  const size_t held = stream.buffer.size();
  stream.buffer.resize(held + stream.readSize);
  errno = 0;
  const size_t read = std::fread(&stream.buffer[held], 1, stream.readSize, stream.file);
  stream.buffer.resize(held + read);
  if (read > 0) return true;
  if (std::ferror(stream.file)) stream.error = errno ? errno : EIO;
  stream.ended = true;
  return false;
}

}  // namespace

PgnRead nextGameText(PgnStream& stream, std::string& text, int& firstLine) {
  for (;;) {
    if (stream.error) return PgnRead::Failed;
    const std::string_view rest(stream.buffer.data() + stream.start,
                                stream.buffer.size() - stream.start);
    // The end of a long game is looked for again only once its text has doubled,
    // so that the looks cost no more than twice its length in all; and once more
    // before it is refused.
    size_t end = std::string_view::npos;
    if (stream.ended || rest.size() >= 2 * stream.looked || rest.size() > MaxGameTextBytes) {
      end = firstGameEnd(rest);
      stream.looked = rest.size();
      if (end == std::string_view::npos && stream.ended) {
        if (readPgn(std::string(rest)).empty()) return PgnRead::End;
        end = rest.size();
      }
    }
    if (end != std::string_view::npos) {
      if (end > MaxGameTextBytes) return PgnRead::TooLong;
      text.assign(rest.substr(0, end));
      firstLine = stream.line;
      stream.line += int(std::count(text.begin(), text.end(), '\n'));
      stream.start += end;
      stream.looked = 0;
      return PgnRead::Game;
    }
    if (rest.size() > MaxGameTextBytes) return PgnRead::TooLong;
    readMore(stream);
  }
}
