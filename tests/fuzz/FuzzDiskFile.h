#pragma once
// Fuzz inputs as real files: each input is written into a program folder of
// the run's own (made at the first input, removed at exit), so the readers
// go through the same disk paths as with the user's files, buffered or not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "kernel/files/FileBuffers.h"

namespace velto::fuzz {

class DiskFolder {
 public:
  static DiskFolder& The() {
    static DiskFolder folder;
    return folder;
  }
  DiskFolder(const DiskFolder&) = delete;
  DiskFolder& operator=(const DiskFolder&) = delete;

  // Writes the bytes as `name` in the program folder; returns its program
  // path ("@AF\<name>").
  std::string Put(const char* name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return std::string("@AF\\") + name;
  }

 private:
  DiskFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("velto-fuzz-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
    ::setenv("VELTO_HOME", path_.c_str(), 1);
    IgnoreOutcome(InitFileBuffers(), "without buffers the files work unbuffered");
  }
  ~DiskFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::filesystem::path path_;
};

}  // namespace velto::fuzz
