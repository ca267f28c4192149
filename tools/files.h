// Files in and out for the vell-tool commands. Every failure comes with its
// reason, for messages such as "cannot read PATH: Is a directory" or "cannot
// write PATH: No space left on device", and no failure goes unseen: a write
// error anywhere, or at the final close, fails the output.
#pragma once

#include <cstdio>
#include <string>

// The whole content of the file at path, bytes as they are; false, with the
// reason in error, when it cannot be read (a directory cannot).
bool readTextFile(const std::string& path, std::string& text, std::string& error);

// True when path names a plain file (no pipe, device or directory): one that
// reads the same a second time.
bool isPlainFile(const std::string& path);

// Opens path for reading, or standard input for "-"; null, with the reason in
// error, when it cannot be opened. Close it with closeInputFile.
FILE* openInputFile(const std::string& path, std::string& error);
void closeInputFile(FILE* file);

// The reason for a failed call, as the system words it ("Is a directory").
std::string systemReason(int error);

// What a command writes: standard output, or a file. A file is written under a
// temporary name beside it and takes its place only when the output is whole
// (finishOutput), so that a run that fails or is interrupted leaves the file as
// it was, even when it is the command's own input (a signal that ends the
// program removes the temporary file too); a device, a pipe or any other file
// that is not a plain one is written as it is.
struct Output {
  FILE* file = nullptr;
  std::string name;       // as messages give it: the path, or "standard output"
  std::string target;     // the file the temporary one replaces; empty when written directly
  std::string temporary;  // the file written meanwhile
  int error = 0;          // the errno of the first write that failed
};

// When a file written takes its place: once the output is whole, or as it goes
// (a match's games and log, which a person may follow while they come).
enum class Replace { WhenDone, AsWritten };

// Opens path for writing, or standard output when path is empty; false, with
// "cannot write PATH: reason" in error, when it cannot be.
bool openOutput(Output& output, const std::string& path, std::string& error,
                Replace replace = Replace::WhenDone);

// Writes text; false once any write has failed (the reason is kept).
bool writeOutput(Output& output, const std::string& text);

// Flushes and closes the output and puts a file in its place; false, with
// "cannot write PATH: reason" in error, when anything written was lost.
bool finishOutput(Output& output, std::string& error);

// Closes the output and removes the temporary file: the target stays as it was.
void abandonOutput(Output& output);
