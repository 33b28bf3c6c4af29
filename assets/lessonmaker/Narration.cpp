#include "Narration.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace lessonmaker {
namespace {

// A path as one word of the shell: single quotes, each quote in it closed,
// escaped and opened again.
std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

bool NarrationToolsPresent() {
  return std::system("command -v espeak-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") == 0;
}

int Speak(const std::string& text, const std::filesystem::path& work, const std::filesystem::path& raw) {
  // The text goes by file, so that nothing in it reaches the shell.
  const std::filesystem::path words = work / "line.txt";
  const std::filesystem::path wave = work / "line.wav";
  std::ofstream(words) << text << "\n";
  Run("espeak-ng -v en-gb -s 150 -f " + Quoted(words) + " -w " + Quoted(wave));
  Run("sox " + Quoted(wave) + " -t raw -r " + std::to_string(kNarrationRate) +
      " -e signed-integer -b 16 -c 1 -B " + Quoted(raw));
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(raw));
  return static_cast<int>(bytes * 1000 / (2 * kNarrationRate));
}

int ReadingMilliseconds(const std::string& text) {
  const auto words = std::count(text.begin(), text.end(), ' ') + 1;
  return std::max(2000, static_cast<int>(words) * 330);
}

}  // namespace lessonmaker
