// What the Synth Rack does with its input: the meters on the periodic
// redraw, a click on a row's fields, the scroll bar and the layout editing.
#include <algorithm>
#include <string>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/PressTracking.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/MessageText.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "plugins/editor/FxOptionsPanel.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/synthrack/SynthChooser.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "plugins/synthrack/SynthRack.h"
#include "plugins/synthrack/SynthRackSlot.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHostCallback.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/fields/ControllerNames.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "shell/UserFuncMenus.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

Project* Current() { return CurrentProject(); }

std::int32_t GlobalY() { return MouseY(kGlobalMarker); }
std::int32_t GlobalX() { return MouseX(kGlobalMarker); }

// The clicked field of a row, or the whole row when none is under the point.
SynthRowField FieldAt(const SynthRackWindow& window, int slot, std::int32_t y, std::int32_t x) {
  // Starts after kSlotField, whose rectangle is the whole row and would match before the smaller
  // fields. The first match in enum order wins.
  for (int f = kIndexField; f < kSynthRowFieldCount; ++f) {
    const auto field = static_cast<SynthRowField>(f);
    if (window.FieldOf(slot, field).RectContains(y, x)) return field;
  }
  return kSlotField;
}

void SelectWithFocus(int slot) {
  SelectSynthRackSlot(slot);
  // An empty slot can be selected but does not take the focus from the current player.
  if (SynthSlotPlugin(Current(), slot) != nullptr) SetFocusPlayer(SynthSlotPlayer(slot), false);
}

void ChooseInstrument(int slot) {
  // A cancelled list or the same synth again answers 0 and stops here, which keeps the slot's
  // edited output routing.
  if (ChooseSynthSlotPlugIn(GlobalY(), GlobalX(), slot) == 0) return;
  // Has to follow the change, since the defaults are read from the outputs of the instrument now
  // in the slot. For a slot just emptied it does nothing.
  ResetSynthOutputRouting(Current(), slot);
  if (SynthSlotPlugin(Current(), slot) != nullptr) SetFocusPlayer(SynthSlotPlayer(slot), false);
  RedrawSynthRackRow(slot);
}

void ClickProgramName(int slot, AudioPlugIn& instrument) {
  // A double click with the left button renames the program; other clicks open the program list,
  // where a negative answer means nothing was chosen.
  const bool changed = CurrentEvent.subKind == kLeftDoubleClick
                           ? RenameCurrentProgram(instrument)
                           : ChooseVstProgram(GlobalY(), GlobalX(), instrument) >= 0;
  if (changed) RedrawSynthRackRow(slot);
}

void ClickArrow(SynthRackWindow& window, int slot, SynthRowField field, AudioPlugIn& instrument) {
  IconPicture* icon = SkinIconPicture(field == kPreviousArrow ? kIconArrowLeft : kIconArrowRight);
  // Tracking makes sense while the button is still held. If it is already up, or the skin has no
  // icon, the program steps at once.
  if (icon != nullptr && IsLeftButtonDown() != 0) {
    BeginIactorDraw(window, false);
    const bool released = TrackIconButton(window, window.FieldOf(slot, field), *icon);
    // Ends the drawing before the early return, so that it is closed on both paths.
    EndIactorDraw(window);
    if (!released) return;
  }
  if (StepProgram(instrument, field == kPreviousArrow ? -1 : 1)) RedrawSynthRackRow(slot);
}

bool PressButton(SynthRackWindow& window, int slot, SynthRowField field) {
  // A button that is already up counts as a complete press, as there is nothing left to track.
  if (IsLeftButtonDown() == 0) return true;
  const char* text = "";
  // Takes the text from the table DrawSynthRackRow uses, so the tracked button carries the same
  // label as the drawn one.
  for (const auto& [code, label] : SynthRowButtons()) {
    if (code == field) text = label;
  }
  BeginIactorDraw(window, false);
  const bool released =
      TrackLayoutButton(window, window.FieldOf(slot, field), GetLayout(&LayoutSettings[kStandardButtonLayout]), text,
                        kSmallFont);
  EndIactorDraw(window);
  return released;
}

void OpenEditor(int slot) {
  // The low 24 bits of the slot's word hold the plug-in slot; the mask drops the bits above them,
  // so 0x01000005 would give 5.
  const std::int32_t plugInSlot = static_cast<std::int32_t>(Current()->slots.synthRack[slot] & 0xFFFFFF);
  EditSynthRackPlugIn(plugInSlot, SynthSlotPlayer(slot));
}

// "Destination channel": the channel 0 to 15, or -1 when cancelled.
std::int32_t AskDestinationChannel() {
  std::int32_t channel = 0;
  FramedUpdate dialog;
  InitLongFieldFromOne(*AddUpdater(dialog), "Channel", &channel, 0, 15);
  RunFramedUpdate(dialog, -1, -1, "Destination channel");
  // Channel 0 is a valid answer, so a cancelled dialog needs the negative value, and callers must
  // test for below 0.
  return dialog.resultByte == kFramedUpdateOk ? channel : -1;
}

void AssignToController(int slot, AudioPlugIn& instrument) {
  const PlayerId sound = SynthSlotPlayer(slot);
  const std::int32_t controller = ChooseController(sound, GlobalY(), GlobalX(), "Controllers");
  if (controller < 0) return;
  // Without a question the controller goes to channel 0 of the slot, the default of
  // SynthSlotPlayer. A multi-timbral instrument has the user pick the channel, and cancelling
  // there drops the whole assignment.
  PlayerId destination = sound;
  if (IsMultiTimbralSlot(instrument) != 0) {
    const std::int32_t channel = AskDestinationChannel();
    if (channel < 0) return;
    destination = SynthSlotPlayer(slot, channel);
  }
  AssignMidiController(kAssignController, destination, kControllerEvent, controller, -1.0);
}

// Stays null until SetMidiDeskOpener is called; JumpToMidiMixingDesk then falls back to the user
// function.
MidiDeskOpener& DeskOpener() {
  static MidiDeskOpener open = nullptr;
  return open;
}

void JumpToMidiMixingDesk(int slot) {
  if (DeskOpener() != nullptr) return DeskOpener()(SynthSlotPlayer(slot, 0));
  RunUserFuncOrNotice(kMidiMixingDeskCode);
}

void RunOptions(int slot, AudioPlugIn& instrument) {
  const std::int32_t count = EffectParamCount(instrument);
  const std::int32_t last = LastTouchedParameter();
  // The last touched parameter is not tied to this instrument, so its index may lie past the end:
  // 40 with 12 parameters falls back to 0, as does a negative index.
  const std::int32_t p = last >= 0 && last < count ? last : 0;
  const PlayerId sound = SynthSlotPlayer(slot);
  // GetEffectParamName and GetEffectParam take the index with kOwnParam added, while
  // AssignMidiController takes the plain index. Mixing the two up would address another parameter.
  const char* name = GetEffectParamName(instrument, p + kOwnParam);
  // The menu rows keep pointers into these two texts, so they must live until the menu has
  // finished.
  const MessageText assignOne("Assign MIDI Controller to '%s'", name != nullptr ? name : "");
  const MessageText writeOne("Write '%s' into Composition", name != nullptr ? name : "");
  const auto chooseParameter = [&] { return ChooseSynthParameter(sound, GlobalY(), GlobalX(), "Parameters"); };
  // The row actions capture locals by reference and are valid only while this function runs.
  // Assigning passes -1.0, whereas writing passes the parameter's value, read when the row is
  // chosen and not when the menu is built.
  const MenuRow rows[] = {
      {assignOne.c_str(), [&] { AssignMidiController(kAssignController, sound, kParameterEvent, p, -1.0); }},
      {"Assign MIDI Controller to Parameter ...",
       [&] {
         if (const std::int32_t n = chooseParameter(); n >= 0) {
           AssignMidiController(kAssignController, sound, kParameterEvent, n, -1.0);
         }
       }},
      {"Assign MIDI Controller to MIDI Controller", [&] { AssignToController(slot, instrument); }},
      {"#"},
      {writeOne.c_str(),
       [&] { AssignMidiController(kWriteValue, sound, kParameterEvent, p, GetEffectParam(instrument, p + kOwnParam)); }},
      {"Write Parameter into Composition ...",
       [&] {
         if (const std::int32_t n = chooseParameter(); n >= 0) {
           AssignMidiController(kWriteValue, sound, kParameterEvent, n, GetEffectParam(instrument, n + kOwnParam));
         }
       }},
      {"#"},
      {"Jump to MIDI Mixing Desk for this VSTI", [&] { JumpToMidiMixingDesk(slot); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

void ClickField(SynthRackWindow& window, int slot, SynthRowField field) {
  // Comes before the test for an instrument, because the name box is how an empty slot gets one.
  if (field == kSynthName) return ChooseInstrument(slot);
  AudioPlugIn* instrument = SynthSlotPlugin(Current(), slot);
  if (instrument == nullptr) return;  // an empty slot's buttons are not there
  switch (field) {
    case kProgramName: ClickProgramName(slot, *instrument); break;
    case kPreviousArrow:
    case kNextArrow: ClickArrow(window, slot, field, *instrument); break;
    case kRoutingButton:
      if (PressButton(window, slot, field)) EditSynthOutputRouting(Current(), slot);
      break;
    case kEditButton:
      if (PressButton(window, slot, field)) OpenEditor(slot);
      break;
    case kLoadButton:
      if (PressButton(window, slot, field)) {
        LoadInstrumentPreset(*instrument);
        // Redraws whatever the load did, since a preset may change the program name shown in the
        // row.
        RedrawSynthRackRow(slot);
      }
      break;
    case kSaveButton:
      if (PressButton(window, slot, field)) SaveInstrumentPreset(*instrument);
      break;
    case kOptionsButton:
      if (PressButton(window, slot, field)) RunOptions(slot, *instrument);
      break;
    default: break;
  }
}

void HandleClick(SynthRackWindow& window) {
  // Must precede reading the mouse: SlotAt and FieldAt work in window coordinates, while the
  // pop-ups ask for the global position themselves.
  ToLocalMouse(window);
  const std::int32_t y = MouseY();
  const std::int32_t x = MouseX();
  const int slot = window.SlotAt(y, x);
  if (slot < 0) return;
  // The same click both selects the row and acts on the field under it. A click in the row already
  // selected does not set the focus here.
  if (slot != window.selected) SelectWithFocus(slot);
  ClickField(window, slot, FieldAt(window, slot, y, x));
}

void EditLayouts() {
  EditSettings(InterfaceSettings(), {&PlugInLayouts[kSynthRackContourLayout], &PlugInLayouts[kSynthSlotLayout],
                                     &PlugInLayouts[kSynthSlotDisplayLayout]});
  InvalidateIactor(TheSynthRack(), false);
}

}  // namespace

// Tests the event from the top and stops at the first match. The returns with a comma run the
// action and then answer -1. Global keys are tried before clicks, scrolling and layout editing, so
// a key used there goes no further.
std::int32_t HandleSynthRackEvent(SynthRackWindow& window) {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) return DrawSynthRackMeters(window), -1;
  if (event.kind == kExit || (event.kind == MakeCode("BYE") && event.subKind == MakeCode("BYE")) ||
      (event.kind == kProgramBroadcast && event.subKind == kReorganised)) {
    return kHandled;
  }
  // Opening the rack again refits it to the new size; false leaves a minimised frame as it is.
  if (event.kind == kFrameNotice && event.subKind == kResized) return OpenSynthRack(false), -1;
  if (HandleGlobalKey() != 0) return kHandled;
  if (event.kind == kMouse && IsClick() != 0) return HandleClick(window), -1;
  if (event.kind == kScrollBar && event.subKind == kScroll) {
    // The position is limited to slots 0 to 4, so at least the last slot stays in view.
    window.firstShown = std::clamp(static_cast<std::int32_t>(event.words[1]), 0, kSynthRackSlotCount - 1);
    InvalidateIactor(window, false);
    return kHandled;
  }
  if (event.kind == kEditLayout) return EditLayouts(), -1;
  return kNotHandled;
}

// Passing null brings back the fallback of JumpToMidiMixingDesk.
void SetMidiDeskOpener(MidiDeskOpener open) { DeskOpener() = open; }

}  // namespace velto
