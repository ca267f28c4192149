// Argument reading shared by the vell-tool commands.
#pragma once

// Reads a depth of plain decimal digits within 0..maxDepth; false otherwise.
bool parseDepthArgument(const char* text, int maxDepth, int& depth);
