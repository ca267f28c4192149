// Files in and out for the vell-tool commands.
#include "tools/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "tools/signals.h"

namespace {

#ifdef O_BINARY
constexpr int BinaryMode = O_BINARY;
#else
constexpr int BinaryMode = 0;
#endif

// The temporary file being written, for the signal handler to remove; empty
// when there is none. Only one output is written at a time.
char temporaryBeingWritten[PATH_MAX + 64];

void removeTemporary() {
#ifdef _WIN32
  if (temporaryBeingWritten[0]) _unlink(temporaryBeingWritten);
#else
  if (temporaryBeingWritten[0]) unlink(temporaryBeingWritten);
#endif
}

void noteTemporary(const std::string& path) {
  const size_t length = path.size() < sizeof temporaryBeingWritten - 1
                            ? path.size()
                            : sizeof temporaryBeingWritten - 1;
  std::memcpy(temporaryBeingWritten, path.data(), length);
  temporaryBeingWritten[length] = '\0';
}

std::string cannotWrite(const std::string& name, int error) {
  return "cannot write " + name + ": " + systemReason(error);
}

// The file that a write to path changes: the file a symbolic link leads to,
// so that the link itself stays.
std::string resolvedTarget(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
#endif
}

// Creates a new file beside target and opens it for writing; null when none
// can be made. Its name is left in temporary.
FILE* createTemporary(const std::string& target, int mode, std::string& temporary) {
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = int(getpid());
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(process) + "-" + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | BinaryMode, mode);
    if (fd >= 0) {
      FILE* file = fdopen(fd, "wb");
      if (!file) close(fd);
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Puts the temporary file in the target's place.
bool replaceTarget(const Output& output) {
#ifdef _WIN32
  return MoveFileExA(output.temporary.c_str(), output.target.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
  return std::rename(output.temporary.c_str(), output.target.c_str()) == 0;
#endif
}

}  // namespace

std::string systemReason(int error) { return std::strerror(error ? error : EIO); }

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
  FILE* file = openInputFile(path, error);
  if (!file) return false;
  text.clear();
  char buffer[65536];
  size_t read;
  errno = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = systemReason(errno);
  closeInputFile(file);
  return !failed;
}

bool isPlainFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FILE* openInputFile(const std::string& path, std::string& error) {
  if (path == "-") {
#ifdef _WIN32
    // Bytes as they are: text mode would end the input at the first Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return stdin;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) error = systemReason(errno);
  return file;
}

void closeInputFile(FILE* file) {
  if (file && file != stdin) std::fclose(file);
}

bool openOutput(Output& output, const std::string& path, std::string& error, Replace replace) {
  output = Output{};
  if (path.empty()) {
    output.file = stdout;
    output.name = "standard output";
    return true;
  }
  output.name = path;
  struct stat status;
  const bool exists = stat(path.c_str(), &status) == 0;
  if (replace == Replace::AsWritten || (exists && !S_ISREG(status.st_mode))) {
    output.file = std::fopen(path.c_str(), "wb");
    if (!output.file) error = cannotWrite(path, errno);
    return output.file != nullptr;
  }
  output.target = exists ? resolvedTarget(path) : path;
  // The new file gets the old one's permissions, as an edit in place would keep them.
  const int mode = exists ? int(status.st_mode & 0777) : 0666;
  output.file = createTemporary(output.target, mode, output.temporary);
  if (!output.file) {
    error = cannotWrite(path, errno);
    return false;
  }
  noteTemporary(output.temporary);
  cleanUpOnEndingSignals(removeTemporary);
  return true;
}

bool writeOutput(Output& output, const std::string& text) {
  if (output.error) return false;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), output.file) != text.size() ||
      std::fflush(output.file) != 0)
    output.error = errno ? errno : EIO;
  return output.error == 0;
}

bool finishOutput(Output& output, std::string& error) {
  if (!output.file) return true;
  errno = 0;
  if (std::fflush(output.file) != 0 && !output.error) output.error = errno ? errno : EIO;
  if (std::ferror(output.file) && !output.error) output.error = EIO;
  if (output.file != stdout) {
    errno = 0;
    if (std::fclose(output.file) != 0 && !output.error) output.error = errno ? errno : EIO;
  }
  output.file = nullptr;
  if (!output.error && !output.temporary.empty() && !replaceTarget(output))
    output.error = errno ? errno : EIO;
  if (output.error) {
    error = cannotWrite(output.name, output.error);
    abandonOutput(output);
    return false;
  }
  temporaryBeingWritten[0] = '\0';
  return true;
}

void abandonOutput(Output& output) {
  if (output.file && output.file != stdout) std::fclose(output.file);
  output.file = nullptr;
  if (!output.temporary.empty()) std::remove(output.temporary.c_str());
  output.temporary.clear();
  temporaryBeingWritten[0] = '\0';
}
