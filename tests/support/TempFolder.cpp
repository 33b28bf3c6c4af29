/*
 * Creates a randomly named folder under the system's temporary directory and deletes it with its
 * contents on destruction.
 */
#include "support/TempFolder.h"

#include <atomic>
#include <random>
#include <string>

namespace velto::test {

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  // Forked children inherit the same counter value; the random number keeps their folders apart.
  std::random_device seed;
  const auto name = "velto-test-" + std::to_string(seed()) + "-" + std::to_string(counter++);
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velto::test
