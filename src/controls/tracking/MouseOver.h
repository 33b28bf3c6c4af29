#pragma once
// MouseOver: the small tip window that shows an object's title when the
// mouse rests on it (the run loop's HOLD with the setting MouseOverHelp
// on), with a help button when the object has a help key. The tip is not
// run: it polls and closes itself when the mouse moves away.
#include <cstdint>

#include "controls/widgets/Button.h"
#include "gui/screen/Frame.h"

namespace velto {

class MouseOver : public Frame {
 public:
  MouseOver();  // ConstructMouseOver and InitMouseOver
  std::int32_t Draw(FourCC code) override;  // DrawMouseOver
  std::int32_t HandleEvent() override;      // HandleMouseOverEvent

  Iactor* subject = nullptr;  // whose title is shown
  Button helpButton;
  std::uint8_t justOpened = 0;
  std::int32_t openY = 0;
  std::int32_t openX = 0;
  std::uint32_t time = 0;  // of opening, or of leaving; 0 after the mouse entered
  std::array<char, 48> text{};  // the subject's title when opened
};

// Shows the tip for an object that has a title; y or x -1: the mouse's.
void ShowMouseOver(MouseOver& tip, Iactor& object, std::int32_t y, std::int32_t x);
MouseOver& TheMouseOver();

struct IactorSeams;
// The run loop's tips on HOLD.
void TipsForIactors(IactorSeams& seams);

}  // namespace velto
