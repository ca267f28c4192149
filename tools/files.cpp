// Reading whole files, shared by the vell-tool commands.
#include "tools/files.h"

#include <fstream>
#include <sstream>

bool readTextFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::stringstream content;
  content << file.rdbuf();
  text = content.str();
  return true;
}
