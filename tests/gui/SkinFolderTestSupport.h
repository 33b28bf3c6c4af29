#pragma once
// A temporary program folder for the tests that read and write skin files:
// "@AF\" and "@GF\" paths both lead into it while the object lives.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "support/TempFolder.h"

namespace velto::test {

class SkinFolder {
 public:
  SkinFolder() {
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    GrafXFolder[0] = '\0';
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  }
  ~SkinFolder() { ::unsetenv("VELTO_HOME"); }
  SkinFolder(const SkinFolder&) = delete;
  SkinFolder& operator=(const SkinFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::filesystem::create_directories((folder_.path() / name).parent_path());
    std::ofstream(folder_.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::uint8_t> ReadBack(const std::string& name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempFolder folder_;
};

}  // namespace velto::test
