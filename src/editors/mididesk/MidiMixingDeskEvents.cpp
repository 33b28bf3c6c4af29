// The MIDI Mixing Desk's events: the faders and their labels, the pages,
// the fields, the periodic refresh and the Options.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/choosers/Chooser.h"
#include "editors/mididesk/MidiMixingDesk.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Format.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/XProgramList.h"
#include "realtime/door/Transport.h"
#include "shell/commands/ShellCommands.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/fields/ControllerNames.h"

namespace velto {
namespace {

// The desk's buttons deliver their code as the event's subKind; HandleEvent compares it with these
// two.
constexpr FourCC kDeskPageButton = MakeCode("PAGE");
constexpr FourCC kDeskOptionsButton = MakeCode("XTRA");

std::int32_t DeskGlobalY() { return MouseY(kGlobalMarker); }
std::int32_t DeskGlobalX() { return MouseX(kGlobalMarker); }

// At every screen update: what others sent to the player shows in the
// XProgram field and the faders (the pitch-bend fader keeps its place).
void RefreshDesk(MidiMixingDesk& desk) {
  const MidiPlayer* record = MidiPlayerOf(desk.player);
  // Without a player record there is no port or channel to ask for values, and a closed XProgram
  // field ends the refresh for the faders as well.
  if (record == nullptr || !desk.xprogramField.IsOpen()) return;
  std::uint32_t packed = 0;
  const std::int32_t index = CurrentXProgramIndex(desk.player, &packed);
  // A negative index leaves the field alone, and an equal one is skipped so that a screen update
  // does not redraw the field each time.
  if (index >= 0 && index != desk.xprogram.program) {
    SetUpdaterValue(desk.xprogramField, index);
    DrawIactor(desk.xprogramField, 0);
  }
  for (std::size_t i = 0; i < desk.faders.size(); ++i) {
    const std::int32_t controller = desk.controllers[i];
    if (controller == kNoDeskController || !desk.faders[i].IsOpen()) continue;
    // The mask keeps the channel within 0 to 15: a stored 0x13 reads channel 3.
    const std::int32_t value = LastControllerValue(record->outputPort, record->outputChannel & 0x0F, controller);
    if (value != desk.faders[i].value) SetFaderValue(desk.faders[i], value, false);
  }
}

void ChooseDeskPageFromMenu(MidiMixingDesk& desk) {
  const std::int32_t chosen =
      ChooseFromListAtMouse(nullptr, {kDeskPageNames[0], kDeskPageNames[1], kDeskPageNames[2], kDeskPageNames[3],
                                      kDeskPageNames[4]});
  if (chosen >= 0) ChooseDeskPage(desk, chosen);
}

// Runs the menu of one strip. The entries depend on page and strip, so the choice is recognised by
// its text and not by its position; renaming an entry in DeskLabelMenu means changing the
// comparisons here too. Texts that match neither comparison write the fader's present value into
// the music.
void RunDeskLabelMenu(MidiMixingDesk& desk, std::int32_t index) {
  if (index < 0 || index >= kDeskFaders) return;
  const std::vector<const char*> entries = DeskLabelMenu(desk.page, index);
  const std::int32_t chosen = ChooseFromTextsAtMouse(entries.data(), static_cast<std::int32_t>(entries.size()));
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(entries.size())) return;
  const std::string entry = entries[static_cast<std::size_t>(chosen)];
  const std::int32_t controller = desk.controllers[static_cast<std::size_t>(index)];
  // Keeps the fraction written below between 0.0 and 1.0: a fader at 64 gives 64 / 127.0, about
  // 0.504.
  const std::int32_t value = std::clamp(desk.faders[static_cast<std::size_t>(index)].value, 0, 127);
  if (entry == "Choose MIDI Controller") {
    const std::int32_t picked = ChooseController(desk.player, DeskGlobalY(), DeskGlobalX(), "MIDI Controller");
    Project* project = CurrentProject();
    // A cancelled or out-of-range choice changes nothing, so the number stored is a controller
    // from 0 to 127 and fits its byte.
    if (picked < 0 || picked > 127 || project == nullptr) return;
    // The project keeps one run of kDeskFaders entries per page: page 2, strip 3, both counted
    // from 0, is entry 2 * kDeskFaders + 3.
    project->mixingDeskControllers[desk.page * kDeskFaders + index] = static_cast<std::uint8_t>(picked);
    RebuildDeskStrips(desk);
  } else if (entry == "Assign MIDI Controller") {
    AssignMidiController(kAssignController, desk.player, kControllerEvent, controller, -1.0);
  } else if (controller == kNoDeskController) {
    // A strip without a controller number is the pitch-bend fader, so its value goes out as a
    // pitch-bend event with 0 in the controller's place.
    AssignMidiController(kWriteValue, desk.player, kPitchBendEvent, 0, value / 127.0);
  } else {
    AssignMidiController(kWriteValue, desk.player, kControllerEvent, controller, value / 127.0);
  }
}

// A click on a fader's label (the fader itself takes clicks on its value
// and body only): its label menu.
bool HandleLabelClick(MidiMixingDesk& desk) {
  if (IsLeftClick() == 0) return false;
  for (std::size_t i = 0; i < desk.faders.size(); ++i) {
    const Fader& fader = desk.faders[i];
    // Closed strips are passed over, and the first label hit ends the search.
    if (!fader.IsOpen() || !ClickIn(fader, fader.labelRect)) continue;
    RunDeskLabelMenu(desk, static_cast<std::int32_t>(i));
    return true;
  }
  return false;
}

void HandleDeskFader(MidiMixingDesk& desk) {
  // Both fader events carry the strip's index in words[0]; a move adds the new value in words[1].
  const auto index = static_cast<std::int32_t>(CurrentEvent.words[0]);
  if (CurrentEvent.subKind == kFaderMove) return MoveDeskFader(desk, index, static_cast<std::int32_t>(CurrentEvent.words[1]));
  if (CurrentEvent.subKind == kFaderClick) RunDeskLabelMenu(desk, index);
}

}  // namespace

// Asks for a target, then writes the desk's XProgram there at the song position. True means that
// the event was written; a cancelled question or a missing composition gives false, and
// HandleEvent then skips the redraw.
bool WriteDeskXProgram(MidiMixingDesk& desk) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return false;
  }
  Part* target = nullptr;
  // A part without a sequence counts as no part, which leaves only the yes or no question about
  // the header.
  if (Part* part = CurrentPart(); part != nullptr && part->sequence != nullptr) {
    char intoPart[kFormatCapacity];
    Format("Write into current part '%s'", intoPart, SequenceDisplayName(part->sequence));
    const std::int32_t chosen = ChooseFromListAtMouse(nullptr, {intoPart, "Write into Composition Header"});
    if (chosen == 0) target = part;
    if (chosen == 1) target = &composition->initialPart;
  } else if (Question({"Yes", kCancel}, "Write into Composition Header ?") == 0) {
    target = &composition->initialPart;
  }
  if (target == nullptr) return false;
  const Event event = DeskXProgramEvent(desk);
  // Events in a part count from the part's start: at song position 4800, a part starting at 3840
  // gets the event at 960. The header takes the song position itself. A position before the part's
  // start would be negative and becomes 0 below.
  const Ticks position = EngineSongPosition() - (target == &composition->initialPart ? 0 : PartStart(target));
  return Succeeded(WriteEventToPart(&event, std::max(position, 0), target));
}

// Tests run from the general to the particular: redraw, resize and exit first, then global keys,
// and only then the desk's own controls. A mouse event counts as handled only when it hit a label.
std::int32_t MidiMixingDesk::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) return RefreshDesk(*this), -1;
  if (event.kind == kFrameNotice && event.subKind == kResized) return OpenMidiMixingDesk(false), kHandled;
  if (event.kind == kExit) return kHandled;
  if (HandleGlobalKey() != 0) return kHandled;
  if (event.kind == kButton && static_cast<FourCC>(event.subKind) == kDeskPageButton) {
    return ChooseDeskPageFromMenu(*this), kHandled;
  }
  if (event.kind == kButton && static_cast<FourCC>(event.subKind) == kDeskOptionsButton) {
    // The menu's single entry has index 0; the && makes the redraw depend on a successful write.
    if (ChooseFromListAtMouse(nullptr, {"Write XProgram into Composition"}) == 0 && WriteDeskXProgram(*this)) {
      InvalidateIactor(*this, true);
    }
    return kHandled;
  }
  if (event.kind == kValueField && event.subKind == kValueChanged) {
    // Another player means other strips, while a new XProgram is only sent; other value fields
    // need no action here.
    if (event.sender == &playerField) RebuildDeskStrips(*this);
    if (event.sender == &xprogramField) SendDeskXProgram(*this);
    return kHandled;
  }
  if (event.kind == kFader) return HandleDeskFader(*this), kHandled;
  if (event.kind == kMouse && HandleLabelClick(*this)) return kHandled;
  return kNotHandled;
}

}  // namespace velto
