#pragma once
// A user's way from the program's start to an editor of the Sound Frame:
// once the main screen is up with a project, a click on the frame's window
// button, until the frame shows the editor and `ready` holds. Go answers
// each look; Arrived once the editor has stood half a second.
#include <cstdint>

#include "PacedUser.h"
#include "controls/widgets/Button.h"
#include "model/CurrentObjects.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

class WayToSoundEditor {
 public:
  WayToSoundEditor(FourCC button, FourCC editor, const Iactor& window, bool (*ready)() = nullptr)
      : button_(button), editor_(editor), window_(window), ready_(ready) {}

  Walk Go(const XView& hand, std::uint32_t now) {
    if (since_ == 0) since_ = now;
    const std::uint32_t waited = now - since_;
    switch (stage_) {
      case kStarting:
        if (CurrentProject() == nullptr || !TheControlPanel().built || waited < 500) return Walk::Waiting;
        return To(kClicking, now);
      case kClicking: {
        const Button* button = FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(button_));
        if (button == nullptr) return Walk::Waiting;
        ClickCentre(hand, *button);
        return To(kOpening, now);
      }
      case kOpening:
        if (SoundFrameHost().editorCode != editor_ || !window_.IsShown() || (ready_ != nullptr && !ready_()) ||
            waited < 500) {
          return Walk::Waiting;
        }
        To(kThere, now);
        return Walk::Arrived;
      case kThere: break;
    }
    return Walk::Arrived;
  }

 private:
  enum Stage { kStarting, kClicking, kOpening, kThere };
  Walk To(Stage stage, std::uint32_t now) {
    stage_ = stage;
    since_ = now;
    return Walk::Stepped;
  }

  FourCC button_;
  FourCC editor_;
  const Iactor& window_;
  bool (*ready_)();
  Stage stage_ = kStarting;
  std::uint32_t since_ = 0;
};

}  // namespace velto::test
