#include "support/IsolatedFolders.h"

#include <cstdlib>
#include <filesystem>

namespace velto::test {
namespace {

struct Variable {
  const char* name;
  const char* folder;  // below the test's own folder
};

constexpr Variable kVariables[] = {
    {"VELTO_HOME", "program"},
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_RUNTIME_DIR", "runtime"},
    // The plug-in folders scanned at start-up: empty unless a test fills it.
    {"VST_PATH", "vst"},
};

}  // namespace

std::filesystem::path UserSettingsFolder() {
  const char* const config = std::getenv("XDG_CONFIG_HOME");
  return std::filesystem::path(config != nullptr ? config : "") / "Velto";
}

void IsolatedFolders::OnTestStart(const ::testing::TestInfo&) {
  folder_ = std::make_unique<TempFolder>();
  saved_.clear();
  for (const Variable& variable : kVariables) {
    const char* const before = std::getenv(variable.name);
    saved_.emplace_back(before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    const std::filesystem::path path = folder_->path() / variable.folder;
    std::filesystem::create_directories(path);
    ::setenv(variable.name, path.c_str(), 1);
  }
}

// The folders go with the test; the variables are as they were before it,
// whatever the test set itself.
void IsolatedFolders::OnTestEnd(const ::testing::TestInfo&) {
  for (std::size_t i = 0; i < saved_.size(); ++i) {
    if (saved_[i]) {
      ::setenv(kVariables[i].name, saved_[i]->c_str(), 1);
    } else {
      ::unsetenv(kVariables[i].name);
    }
  }
  folder_.reset();
}

}  // namespace velto::test
