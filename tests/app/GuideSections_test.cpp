// The guide the build ships has a section for every command of every menu,
// at the anchor the command's help opens ("System->NewProject").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "controls/text/Help.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

std::set<std::string> GuideAnchors() {
  std::ifstream file(std::filesystem::path(VELTO_APP_DIR) / "Docs" / "Guide.Txt", std::ios::binary);
  std::set<std::string> anchors;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("#")) anchors.insert(line.substr(1));
  }
  return anchors;
}

TEST(GuideSections, EveryCommandOfEveryMenuHasItsSection) {
  const std::set<std::string> anchors = GuideAnchors();
  ASSERT_FALSE(anchors.empty()) << "the build ships no guide";
  int commands = 0;
  for (const UserFuncGroup& group : UserFuncGroups()) {
    for (const UserFunc& row : group.rows) {
      if (row.code == 0) continue;  // a separator
      ++commands;
      const std::string anchor = DocsAnchor((std::string(group.name) + "->" + row.name).c_str());
      EXPECT_TRUE(anchors.contains(anchor)) << "no section " << anchor;
    }
  }
  EXPECT_GT(commands, 150);
}

}  // namespace
}  // namespace velto
