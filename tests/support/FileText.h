#pragma once
// A whole file as bytes in a string, and back: for tests that set up a
// program folder and check what the program left in it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velto::test {

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace velto::test
