#pragma once
// While a RecordedBoxes lives, every message box the program shows is written
// down instead of drawn and answered with one fixed answer; the box seam and
// GuiIsUp are as they were once it goes.
#include <string>
#include <vector>

#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"

namespace velto::test {

// The texts of the boxes shown, oldest first.
inline std::vector<std::string>& RecordedBoxTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// What every recorded box answers; a test may change it on the way.
inline BoxAnswer& RecordedBoxAnswer() {
  static BoxAnswer answer = -1;
  return answer;
}

class RecordedBoxes {
 public:
  explicit RecordedBoxes(BoxAnswer answer)
      : savedShowBox_(TheMessageBoxSeams().showBox), savedGuiIsUp_(GuiIsUp) {
    RecordedBoxTexts().clear();
    RecordedBoxAnswer() = answer;
    GuiIsUp = -1;            // errors go to the program's box, which is recorded
    ClearScriptedAnswers();  // so that no box is answered before it
    TheMessageBoxSeams().showBox = [](const BoxRequest& request) -> BoxAnswer {
      RecordedBoxTexts().emplace_back(request.text);
      return RecordedBoxAnswer();
    };
  }
  ~RecordedBoxes() {
    TheMessageBoxSeams().showBox = savedShowBox_;
    GuiIsUp = savedGuiIsUp_;
  }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

 private:
  BoxAnswer (*savedShowBox_)(const BoxRequest&);
  std::int32_t savedGuiIsUp_;
};

}  // namespace velto::test
