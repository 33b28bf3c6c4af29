#pragma once
// A user's way from the program's start to an editor of the Sound Frame:
// once the main screen is up with a project, a click on the frame's window
// button, until the frame shows the editor and `ready` holds. Go answers
// each look; Arrived once the program has rested with the editor shown.
#include <cstdint>

#include "PacedUser.h"
#include "controls/widgets/Button.h"
#include "model/objects/CurrentObjects.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

class WayToSoundEditor {
 public:
  WayToSoundEditor(FourCC button, FourCC editor, const Iactor& window, bool (*ready)() = nullptr)
      : button_(button), editor_(editor), window_(window), ready_(ready) {}

  Walk Go(const XView& hand, std::uint32_t) {
    switch (stage_) {
      case kStarting:
        if (!rest_.Settled(MainScreenIsUp())) return Walk::Waiting;
        return To(kClicking);
      case kClicking: {
        const Button* button = FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(button_));
        if (button == nullptr) return Walk::Waiting;
        ClickCentre(hand, *button);
        return To(kOpening);
      }
      case kOpening:
        if (!rest_.Settled(SoundFrameHost().editorCode == editor_ && window_.IsShown() &&
                           (ready_ == nullptr || ready_()))) {
          return Walk::Waiting;
        }
        To(kThere);
        return Walk::Arrived;
      case kThere: break;
    }
    return Walk::Arrived;
  }

 private:
  enum Stage { kStarting, kClicking, kOpening, kThere };
  Walk To(Stage stage) {
    stage_ = stage;
    rest_.Reset();
    return Walk::Stepped;
  }

  FourCC button_;
  FourCC editor_;
  const Iactor& window_;
  bool (*ready_)();
  Stage stage_ = kStarting;
  RestWatch rest_;
};

}  // namespace velto::test
