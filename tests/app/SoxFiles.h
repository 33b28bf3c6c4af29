#pragma once
// sox as the oracle of the whole-program tests that write sound files:
// whether it is there, the samples it reads from a file and (with the file
// tests' helpers) what it says of it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/AudioFilesTestSupport.h"

namespace velto::test {

inline bool HaveSox() { return std::system("sox --version > /dev/null 2>&1") == 0; }

// The file's samples as sox reads them, 16-bit signed, interleaved.
inline std::vector<std::int16_t> SoxSamples(const std::filesystem::path& file, const std::filesystem::path& raw) {
  const std::string command = "sox '" + file.string() + "' -t raw -e signed -b 16 -L '" + raw.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace velto::test
