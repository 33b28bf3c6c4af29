#include "support/BuildTreePaths.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace velto::test {
namespace {

// The build defines each folder relative to the build folder (tests/CMakeLists.txt).
constexpr std::array<const char*, 5> kFoldersFromBuild = {
    VELTO_TEST_SOURCE_FROM_BUILD, VELTO_TEST_PICTURE_FROM_BUILD, VELTO_DEFAULT_SKIN_FROM_BUILD,
    VELTO_APP_FROM_BUILD, VELTO_TEST_PLUGIN_FROM_BUILD};

// A test program lies in <build folder>/tests/.
std::filesystem::path BuildFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

}  // namespace

const char* BuildTreeFolderPath(BuildTreeFolder folder) {
  // Made once for each folder and kept, so callers may hold the text; the
  // threaded tests may ask from several threads.
  static std::once_flag made;
  static std::array<std::string, kFoldersFromBuild.size()> paths;
  std::call_once(made, [] {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      paths[i] = (BuildFolder() / kFoldersFromBuild[i]).lexically_normal().string();
    }
  });
  return paths.at(static_cast<std::size_t>(folder)).c_str();
}

}  // namespace velto::test
