// Argument reading shared by the vell-tool commands.
#pragma once

// Reads a depth of plain decimal digits within 0..maxDepth; false otherwise.
bool parseDepthArgument(const char* text, int maxDepth, int& depth);

// True when the first argument is flag; it is then taken off the list.
bool takeFlag(int& argc, char**& argv, const char* flag);
