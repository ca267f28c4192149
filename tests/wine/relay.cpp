// relay.exe [--empty-messages] PROGRAM: starts PROGRAM on pipes made here and
// relays this process's standard input to it and its standard output back,
// byte for byte; exits with PROGRAM's exit code.
// relay.exe --console PROGRAM: starts PROGRAM at this process's own console
// once lines have been typed ahead there (see runAtConsole).
//
// The Wine tests start every Windows engine through it. Under Wine an engine
// whose standard input is a Unix pipe cannot peek at that pipe (PeekNamedPipe
// fails with ERROR_NOT_SUPPORTED) and must read it otherwise; a pipe made by
// CreatePipe behaves as under a Windows GUI, which starts its engines the same
// way. With --empty-messages the program reads a message-mode named pipe, and
// every piece of input comes after a message of no bytes: the program's reads
// return no bytes now and then while its input goes on, which is what a GUI
// that writes no bytes causes on Windows (Wine drops such writes on the plain
// pipes).
#include <windows.h>

#include <string>

namespace {

struct Relay {
  HANDLE toProgram;    // write end of the program's standard input
  HANDLE fromProgram;  // read end of its standard output
  bool emptyMessages;  // an empty message before every piece of input
};

// Copies this process's standard input to the program until the input ends,
// then closes the pipe so that the program meets the end of its input too.
DWORD WINAPI relayInput(LPVOID context) {
  const Relay& relay = *static_cast<Relay*>(context);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD got = 0, put = 0;
  while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (relay.emptyMessages && !WriteFile(relay.toProgram, buffer, 0, &put, nullptr)) break;
    if (!WriteFile(relay.toProgram, buffer, got, &put, nullptr)) break;
  }
  CloseHandle(relay.toProgram);
  return 0;
}

// Copies the program's output to this process's standard output until the
// program has closed it. Once nobody reads here any more the output is still
// drained, so that the program never blocks on a full pipe.
void relayOutput(HANDLE fromProgram) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  bool outputOpen = true;
  char buffer[4096];
  DWORD got = 0, put = 0;
  while (ReadFile(fromProgram, buffer, sizeof buffer, &got, nullptr) && got > 0)
    if (outputOpen) outputOpen = WriteFile(output, buffer, got, &put, nullptr);
}

// Makes a pipe whose end for the program is inheritable and whose other end is not.
bool makePipe(HANDLE& programEnd, HANDLE& ownEnd, bool programReads) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  programEnd = programReads ? readEnd : writeEnd;
  ownEnd = programReads ? writeEnd : readEnd;
  return SetHandleInformation(ownEnd, HANDLE_FLAG_INHERIT, 0);
}

// Makes a message-mode pipe that the program reads, as makePipe does.
bool makeMessagePipe(HANDLE& programEnd, HANDLE& ownEnd) {
  const std::string name = "\\\\.\\pipe\\vell-relay-" + std::to_string(GetCurrentProcessId());
  ownEnd = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_WAIT, 1,
                            4096, 4096, 0, nullptr);
  if (ownEnd == INVALID_HANDLE_VALUE) return false;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  programEnd = CreateFileA(name.c_str(), GENERIC_READ, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
  return programEnd != INVALID_HANDLE_VALUE;
}

void say(const std::string& text) {
  DWORD put = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), DWORD(text.size()), &put, nullptr);
}

std::string hex(DWORD value) {
  char text[16];
  int n = 0;
  do {
    text[n++] = "0123456789abcdef"[value % 16];
    value /= 16;
  } while (value);
  std::string digits;
  while (n) digits += text[--n];
  return "0x" + digits;
}

struct Queue {
  DWORD events;  // in the console's input queue
  int lines;     // Enter presses among them
};

// What the console's input queue holds, which this process only peeks at;
// false when it cannot be peeked.
bool peekQueue(HANDLE console, Queue& queue) {
  static INPUT_RECORD records[1 << 16];
  DWORD seen = 0;
  if (!PeekConsoleInputW(console, records, sizeof records / sizeof records[0], &seen)) return false;
  queue = {seen, 0};
  for (DWORD i = 0; i < seen; ++i) {
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (records[i].EventType == KEY_EVENT && key.bKeyDown && key.uChar.UnicodeChar == L'\r')
      ++queue.lines;
  }
  return true;
}

// Runs the program at this process's console, as a person who starts it from a
// console window with commands typed ahead: says "typing" once Enter typed at
// the console arrives as Enter, waits until Enter has been typed again and
// nothing more has come for half a second, turns the console's window and
// mouse input on (as Windows' own console has it), says the mode, starts the
// program, which shares the console and its queue, waits for it and says the
// mode once more. Exits with the program's exit code.
int runAtConsole(const char* path) {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) {
    say("no console\n");
    return 125;
  }
  // Wine's console takes the terminal over a moment after it starts, and what
  // is typed before that reaches it changed (Enter as a line feed): Enter is
  // typed until it arrives as Enter, and everything typed until then goes.
  Queue last{0, 0};
  for (;;) {
    if (!peekQueue(console, last)) return 125;
    if (last.lines > 0) break;
    Sleep(20);
  }
  FlushConsoleInputBuffer(console);
  last = {0, 0};
  say("typing\n");
  DWORD quietSince = GetTickCount();
  for (;;) {
    Queue queue;
    if (!peekQueue(console, queue)) return 125;
    if (queue.events != last.events) {
      last = queue;
      quietSince = GetTickCount();
    } else if (queue.lines > 0 && GetTickCount() - quietSince >= 500) {
      break;
    }
    Sleep(20);
  }
  SetConsoleMode(console, mode | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);
  GetConsoleMode(console, &mode);
  say("console mode before " + hex(mode) + "\n");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  std::string commandLine = std::string("\"") + path + "\"";
  PROCESS_INFORMATION program{};
  if (!CreateProcessA(path, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &program))
    return 127;
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(program.hProcess, &exitCode);
  GetConsoleMode(console, &mode);
  say("console mode after " + hex(mode) + "\n");
  return int(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--console") return runAtConsole(argv[2]);
  const bool emptyMessages = argc == 3 && std::string(argv[1]) == "--empty-messages";
  if (argc != 2 && !emptyMessages) {
    const char usage[] = "usage: relay.exe [--empty-messages | --console] PROGRAM\n";
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), usage, sizeof usage - 1, &put, nullptr);
    return 2;
  }
  const char* const path = argv[argc - 1];
  Relay relay;
  relay.emptyMessages = emptyMessages;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const bool inputMade = emptyMessages ? makeMessagePipe(startup.hStdInput, relay.toProgram)
                                       : makePipe(startup.hStdInput, relay.toProgram, true);
  if (!inputMade || !makePipe(startup.hStdOutput, relay.fromProgram, false)) return 125;

  std::string commandLine = std::string("\"") + path + "\"";
  PROCESS_INFORMATION program{};
  if (!CreateProcessA(path, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &program))
    return 127;
  // Only the program holds its ends now: its exit closes its output.
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);

  const HANDLE inputThread = CreateThread(nullptr, 0, relayInput, &relay, 0, nullptr);
  if (!inputThread) return 125;
  relayOutput(relay.fromProgram);
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(program.hProcess, &exitCode);
  // The input thread may still wait on this process's input; exiting ends it.
  ExitProcess(exitCode);
}
