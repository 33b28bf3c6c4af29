#pragma once
// The "Edit Lane Mask" dialog: the event type, then the fields that type
// needs (player, key, controller or parameter, default length, display),
// and the buttons that take a mask from the sequence, from the first
// selected event or from the MIDI input.
#include <array>
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "editors/grafix/lanes/LaneMask.h"
#include "gui/screen/Frame.h"
#include "shell/fields/ControllerFields.h"

namespace velto {

class LaneMaskDialog : public Frame {
 public:
  std::array<Updater, 5> fields;  // 0 "Event Type", 1..4 by type
  std::array<Button, 6> buttons;
  LaneMask working;
  std::int8_t type = 0;
  std::int8_t keyWord = 0;  // what the Key and Controller fields edit
  std::int8_t display = 0;
  PlayerId player = 0;
  ControllerFieldState controller;
  bool ok = false;
};

// Lays the dialog out on a copy of the mask (not yet opened).
void SetupLaneMaskDialog(LaneMaskDialog& dialog, const LaneMask& mask);
// Fields 1..4 anew for the working type.
void RebuildMaskFields(LaneMaskDialog& dialog);
// The working mask as the fields left it.
LaneMask DialogMask(const LaneMaskDialog& dialog);
// After OK: the mask the dialog gives, unless its type is one the editor
// does not show ("Cannot edit %s events here"); true when it was taken.
bool TakeDialogMask(const LaneMaskDialog& dialog, LaneMask& mask);

}  // namespace velto
