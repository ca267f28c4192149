// The sub-commands of vell-tool. Each takes the arguments after its own name
// and returns the process exit code (2 for bad arguments).
#pragma once

int perftCommand(int argc, char** argv);
int divideCommand(int argc, char** argv);
int evalCommand(int argc, char** argv);
int pgncheckCommand(int argc, char** argv);
int benchCommand(int argc, char** argv);
int matchCommand(int argc, char** argv);
int reviewCommand(int argc, char** argv);
int speedCommand(int argc, char** argv);
int wdlCommand(int argc, char** argv);
