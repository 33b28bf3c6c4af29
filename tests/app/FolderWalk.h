#pragma once
// A user's way through the file dialog to a folder: up by a double click on
// the folder's ancestor in the path list, down by a double click on the
// next folder in the file list, a step at each look once the dialog has
// settled. Go answers Arrived once the dialog shows the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramRun.h"
#include "controls/filechooser/FileChooser.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

class WayToFolder {
 public:
  explicit WayToFolder(const std::filesystem::path& folder) : target_(Steps(ProgramPathOf(folder))) {}

  Walk Go(const XView& hand, FileChooser& chooser) {
    if (!rest_.Settled(chooser.IsShown() && chooser.fileList.rowHeight > 0)) return Walk::Waiting;
    const std::vector<std::string> shown = Steps(chooser.folder.data());
    if (shown == target_) return Walk::Arrived;
    std::size_t common = 0;
    while (common < shown.size() && common < target_.size() && shown[common] == target_[common]) ++common;
    if (common == shown.size()) {
      DoubleClickRow(hand, chooser.fileList, ListRowShowing(chooser.fileList, target_[common]));
    } else {
      // Path row 1 is the root, row k + 1 the folder of the first k steps.
      DoubleClickRow(hand, chooser.pathList, static_cast<std::int32_t>(common) + 1);
    }
    rest_.Reset();
    return Walk::Stepped;
  }

 private:
  // The names of a folder in program notation, root first.
  static std::vector<std::string> Steps(const std::string& folder) {
    std::vector<std::string> steps;
    std::string step;
    for (const char c : folder) {
      if (c != '\\') {
        step += c;
      } else if (!step.empty()) {
        steps.push_back(step);
        step.clear();
      }
    }
    if (!step.empty()) steps.push_back(step);
    return steps;
  }
  static void DoubleClickRow(const XView& hand, const Chooser& list, std::int32_t row) {
    if (row < 0) return;
    ClickListRow(hand, list, row);
    ClickListRow(hand, list, row);
  }

  std::vector<std::string> target_;
  RestWatch rest_;
};

}  // namespace velto::test
