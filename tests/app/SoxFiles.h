#pragma once
// sox as the oracle of the whole-program tests that write sound files:
// whether it is there, the samples it reads from a file and what soxi says
// of it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The first line soxi answers for the option ("-r" the rate, "-c" the
// channels, "-t" the type).
inline std::string SoxInfo(const std::filesystem::path& file, const char* option) {
  const std::filesystem::path out = file.parent_path() / "info.txt";
  const std::string command = std::string("soxi ") + option + " '" + file.string() + "' > '" + out.string() + "'";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace velto::test
