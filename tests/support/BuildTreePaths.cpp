#include "support/BuildTreePaths.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace velto::test {
namespace {

// A test program lies in <build folder>/tests/.
std::filesystem::path BuildFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

}  // namespace

const char* BuildTreePath(const char* relative) {
  // Made once for each path and kept, so callers may hold the text; the
  // threaded tests may ask from several threads.
  static std::mutex guard;
  static std::map<std::string, std::string> made;
  const std::lock_guard<std::mutex> lock(guard);
  auto [entry, isNew] = made.try_emplace(relative);
  if (isNew) entry->second = (BuildFolder() / relative).lexically_normal().string();
  return entry->second.c_str();
}

}  // namespace velto::test
