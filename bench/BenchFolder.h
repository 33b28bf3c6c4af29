#pragma once
// A temporary folder of one benchmark run, made under the system's temporary
// folder and removed with its contents at the end.
#include <filesystem>
#include <random>
#include <string>

namespace velto::bench {

class BenchFolder {
 public:
  explicit BenchFolder(const std::string& prefix) {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velto::bench
