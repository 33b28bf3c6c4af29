#pragma once
// Every test runs in folders of its own: a program folder (VELTO_HOME), a
// home and config folder (HOME, XDG_CONFIG_HOME) and a runtime folder
// (XDG_RUNTIME_DIR, where the instance lock lives). So tests can run in one
// program or many, in any order, beside other runs on the same machine, and
// none writes into the build folder or a fixed place under /tmp.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace velto::test {

// The folder of the user's own settings and logs in this test's config
// folder: $XDG_CONFIG_HOME/Velto.
std::filesystem::path UserSettingsFolder();

class IsolatedFolders : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo&) override;

 private:
  std::unique_ptr<TempFolder> folder_;
  std::vector<std::optional<std::string>> saved_;  // the variables before the test
};

}  // namespace velto::test
