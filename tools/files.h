// Reading whole files, shared by the vell-tool commands.
#pragma once

#include <string>

// The whole content of the file at path, bytes as they are; false when it cannot be opened.
bool readTextFile(const std::string& path, std::string& text);
