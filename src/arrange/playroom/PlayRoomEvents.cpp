// What the Play Room does with its input: the cursor moved by keys, the
// wheel, clicks and MIDI program changes; the switch to the cursor slot's
// composition at the play snap; the jam-session record button; Delete.
// A grid with no slot (a window too small for one button) takes every
// such input and does nothing with it.
#include <algorithm>

#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/playroom/PlayRoom.h"
#include "kernel/settings/Settings.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/dialogs/NamingDialogs.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Question.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "realtime/door/Recording.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

constexpr FourCC kPlayRoomRecordJamCode = MakeCode("RECA");
constexpr FourCC kPlayRoomOptionsCode = MakeCode("XTRA");

void ShowPointerAt(const PlayRoom& w, std::int32_t slot) {
  if (!w.IsShown() || !w.grid.HasSlot(slot)) return;
  const Rect window = w.Bounds(), box = w.grid.SlotRect(slot);
  SetMousePosition(window.top + box.top + box.height / 2, window.left + box.left + box.width / 2);
}

void ShowCursorAt(PlayRoom& w, std::int32_t slot) {
  w.cursorSlot = slot;
  DrawPlayRoomButton(slot, SlotLook::kCursor);
  ShowPointerAt(w, slot);
}

void RequestSwitch(PlayRoom& w) { SendEvent(w, kPlayRoomEvent, kPlayRoomGo); }

void MoveCursor(PlayRoom& w, std::int32_t key) {
  if (!w.grid.HasSlots()) return;
  if (w.cursorSlot != w.playingSlot) {
    DrawPlayRoomButton(w.cursorSlot, SlotLook::kNormal);
  } else {
    DrawPlayRoomButton(w.playingSlot, SlotLook::kPlaying);
  }
  // A cursor left outside by a smaller window comes back at the last slot.
  const std::int32_t from = std::min(w.cursorSlot, w.grid.SlotCount() - 1);
  ShowCursorAt(w, w.grid.SlotAfterKey(from, key));
}

void ChooseSlot(PlayRoom& w, std::int32_t slot) {
  DrawPlayRoomButton(w.cursorSlot, SlotLook::kNormal);
  ShowCursorAt(w, slot);
  RequestSwitch(w);
}

void ChooseByMouse(PlayRoom& w) {
  const std::int32_t slot = w.grid.SlotAt(MouseY(), MouseX());
  if (slot >= 0) ChooseSlot(w, slot);
}

// Program numbers come from outside: only one of a slot chooses it.
void ProgramChange(PlayRoom& w) {
  if (PlayRoomReceivesProgChanges == 0) return;
  const std::int32_t program = CurrentEvent.midi.data1;
  if (!w.grid.HasSlot(program)) return;
  ChooseSlot(w, program);
}

void SwitchToCursorSlot(PlayRoom& w) {
  if (!w.grid.HasSlots()) return;
  if (Composition* composition = PlayRoomComposition(w.cursorSlot); composition != nullptr) {
    MakeCompositionCurrent(composition);
    WaitCompositionSwitch();
  }
  // An empty slot takes the playing mark too, though nothing switched.
  DrawPlayRoomButton(w.playingSlot, SlotLook::kNormal);
  w.playingSlot = w.cursorSlot;
  DrawPlayRoomButton(w.playingSlot, SlotLook::kPlaying);
  WaitMouseRelease();
}

// The button shows whether the engine records, whoever switched it.
void ShowRecording(PlayRoom& w) {
  const std::uint8_t state = EngineIsRecording() ? kByteOn : 0;
  if (w.recordButton.state == state) return;
  w.recordButton.state = state;
  RedrawButton(w.recordButton);
}

void ToggleJamRecording(PlayRoom& w) {
  EngineToggleJamRecording();
  ShowRecording(w);
}

// Slots count the compositions anew after one went: both marks follow the
// current composition and the grid is drawn again.
void ShowCompositionsAnew(PlayRoom& w) {
  w.playingSlot = w.cursorSlot = CurrentCompositionSlot();
  if (w.IsShown()) w.Draw(0);
}

void AskToDeletePlaying(PlayRoom& w) {
  Composition* composition = PlayRoomComposition(w.playingSlot);
  if (composition == nullptr) return;
  Question_yn("Delete %s ?", composition->name);
  if (AnswerKey() != kYesKey) return;
  DeleteComposition(composition);
  ShowCompositionsAnew(w);
}

std::int32_t HandleKey(PlayRoom& w) {
  const std::int32_t key = CurrentKey();
  switch (key) {
    case kKeyReturn:
    case kKeyEnter:
      if (w.grid.HasSlots()) RequestSwitch(w);
      return kHandled;
    case kKeyEscape: RunUserFunc(kArrangeEditorCode); return kHandled;
    case kKeyArrowUp:
    case kKeyArrowDown:
    case kKeyArrowLeft:
    case kKeyArrowRight: MoveCursor(w, key); return kHandled;
    case kKeyDelete:
    case kKeyBackspace: AskToDeletePlaying(w); return kHandled;
    default: return kNotHandled;
  }
}

std::int32_t HandlePlayRoomMouse(PlayRoom& w) {
  if (CurrentEvent.subKind == kWheel) {
    if (WheelToArrowKey()) DispatchToIactor(w);
    return kHandled;
  }
  const Rect area = w.grid.Area();
  if ((IsLeftClick() != 0 || IsRightClick() != 0) && w.grid.HasSlots() &&
      PassesMouseTestIn(MouseTest::Click, area.top, area.left, area.height, area.width) != 0) {
    ChooseByMouse(w);
    return kHandled;
  }
  return kNotHandled;
}

std::int32_t HandlePlayRoomButton(PlayRoom& w) {
  const auto code = static_cast<FourCC>(CurrentEvent.subKind);
  if (code == kPlayRoomRecordJamCode) return ToggleJamRecording(w), -1;
  if (code == kPlayRoomOptionsCode) return PlayRoomSettingsDialog(), -1;
  return 0;
}

void LeavePlayRoom() {
  if (EngineIsRecording()) IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: stopped meanwhile");
  WaitCompositionSwitch();
}

}  // namespace

std::int32_t HandlePlayRoomEvent(PlayRoom& window) {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kInit) {
    window.playingSlot = window.cursorSlot = CurrentCompositionSlot();
    return kHandled;
  }
  if (event.kind == kExit) return LeavePlayRoom(), -1;
  if (event.kind == kFrameNotice && event.subKind == kResized) return OpenPlayRoom(false), -1;
  if (HandleGlobalKey() != 0) return kHandled;
  if (event.kind == kButton && HandlePlayRoomButton(window) != 0) return kHandled;
  if (event.kind == kKeyDown && HandleKey(window) != 0) return kHandled;
  if (event.kind == kMouse && HandlePlayRoomMouse(window) != 0) return kHandled;
  if (event.kind == kMidi && event.subKind == static_cast<std::uint32_t>(kMidiProgramChange)) {
    return ProgramChange(window), -1;
  }
  if (event.kind == kPlayRoomEvent && event.subKind == kPlayRoomGo) return SwitchToCursorSlot(window), -1;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) return ShowRecording(window), -1;
  if (event.kind == kProgramBroadcast && event.subKind == kObjectsChanged) {
    // A composition came, went or was renamed: the grid shows it now.
    if (window.IsShown()) DrawPlayRoomButtons();
    return kHandled;
  }
  if (event.kind == kEditLayout) {
    EditLayoutSettings({&ArrangeLayouts[kPlayRoomLayout], &ArrangeLayouts[kPlayRoomButtonsLayout]});
    return kHandled;
  }
  return kNotHandled;
}

Composition* NewJamComposition(Project*) { return NewCompositionDialog(kSongComposition); }

}  // namespace velto
