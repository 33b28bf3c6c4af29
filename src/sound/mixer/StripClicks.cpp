// What a click on a strip does: on the hot strip its name, labels, slots,
// send knobs, jump buttons, output, meters, pad, mute and solo; on a narrow
// strip mute, solo, its clip light, or the choice of it as the hot strip.
#include <cmath>
#include <string>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "editing/session/RedrawRequests.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Screen.h"
#include "gui/skin/Knob.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/sound/MixerValues.h"
#include "model/objects/PlayerId.h"
#include "realtime/door/DeskState.h"
#include "realtime/door/Recording.h"
#include "shell/frames/MainFrames.h"
#include "shell/midi/AssignMidiController.h"
#include "sound/fields/SoundTexts.h"
#include "sound/mixer/DeskPlugIns.h"
#include "sound/mixer/DeskSources.h"
#include "sound/mixer/MixerChannelChooser.h"
#include "sound/mixer/DeskAccess.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/mixer/StripActions.h"

namespace velto {
namespace {

using desk::Desk;
using desk::Section;

// Dereferences without a check. MixingDeskStrips::HandleEvent turns clicks away while there is no
// current project, so code called from elsewhere must make sure of that itself.
Project& DeskProject() { return *CurrentProject(); }

bool ModifierHeld() { return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0; }
bool Hits(int strip, std::uint32_t code, std::int32_t y, std::int32_t x) {
  return DeskFieldRect(strip, code).RectContains(y, x);
}
// The first of `count` numbered fields the point lies in, or -1.
int HitNumbered(int strip, FourCC first, std::int32_t y, std::int32_t x) {
  // Numbered fields have consecutive codes: the code of field k is the first one's plus k, so slot
  // 3 of "sl_0" is found at that code plus 3.
  for (int k = 0; k < kMixerSlotCount; ++k) {
    if (Hits(strip, first + static_cast<std::uint32_t>(k), y, x)) return k;
  }
  return -1;
}

// A field's top-left corner in window coordinates, where pop-ups open.
std::int32_t WindowY(const Rect& field) { return Desk().strips.Bounds().top + field.top; }
std::int32_t WindowX(const Rect& field) { return Desk().strips.Bounds().left + field.left; }

PlayerId StripId(int strip) { return MixerPlayerId(Section(), strip, kMixerStripItself); }

void RedrawEverything() {
  RedrawEditor(RedrawWhile::kAlways);
  InvalidateAll();
}

void RenameStrip(int strip) {
  const Rect field = DeskFieldRect(strip, MakeCode("name"));
  FramedUpdate dialog;
  // The field works on the name in the project itself, which is why nothing is copied back
  // afterwards. One byte of the buffer is kept for the end of the text.
  InitTextField(*AddUpdater(dialog), "", DeskProject().mixer.names[Section()][strip], kMixerStripNameSize - 1);
  dialog.style = kStyleBare;
  RunFramedUpdate(dialog, WindowY(field), WindowX(field), nullptr);
  // Ends the text in the last byte whatever the field has left there, so that drawing cannot read
  // past the name.
  DeskProject().mixer.names[Section()][strip][kMixerStripNameSize - 1] = '\0';
  DrawHotName();
  DrawHotSlots();
}

// "Move to": where the slot's entry goes, asked at the mouse.
void MoveSlotTo(int strip, int slot) {
  static constexpr char kSections[kMixerSectionCount][16] = {"Channels", "Aux-Groups", "Outputs"};
  std::int32_t section = Section(), toStrip = strip, toSlot = slot;
  FramedUpdate dialog;
  // The 16 is the row length of kSections and must change together with it.
  InitLongListField(*AddUpdater(dialog), "Section", &section, kSections, kMixerSectionCount, 16, 0);
  InitLongFieldFromOne(*AddUpdater(dialog), "Channel", &toStrip, 0, kMixerStripCount - 1);
  InitLongFieldFromOne(*AddUpdater(dialog), "Slot", &toSlot, 0, kMixerSlotCount - 1);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  const std::uint32_t target = LoadDeskValue(DeskProject().mixer.slots[section][toStrip][toSlot]);
  // Asks only when something else occupies the target. The slot's own place needs no question,
  // since MoveMixerSlot refuses that move.
  if (target != 0 && !(section == Section() && toStrip == strip && toSlot == slot)) {
    char name[kFormatCapacity];
    MixerSlotName(&DeskProject(), section, toStrip, toSlot, name);
    if (Question({"Replace", kCancel}, "Slot holds '%s'. Replace it ?", name) != 0) return;
  }
  // The move may remove the plug-in that held the target, so an open editor is closed before it.
  TheMixingDeskSeams().closePlugInEditor();
  if (MoveMixerSlot(DeskProject(), Section(), strip, slot, section, toStrip, toSlot) == Outcome::Done) RedrawEverything();
}

void SlotMenu(int strip, int slot) {
  const bool occupied = LoadDeskValue(DeskProject().mixer.slots[Section()][strip][slot]) != 0;
  // The separator counts as a row, so "Move to" is row 3 and not row 2.
  const std::int32_t row = occupied ? ChooseFromListAtMouse(nullptr, {"Insert", "Delete", "#", "Move to"})
                                    : ChooseFromListAtMouse(nullptr, {"Insert", "Delete"});
  if (row == 0 || row == 1) {
    TheMixingDeskSeams().closePlugInEditor();
    if (EditMixerSlots(&DeskProject(), Section(), strip, slot, row == 0 ? kInsertSlot : kDeleteSlot) == Outcome::Done) {
      RedrawEverything();
    }
  } else if (row == 3) {
    MoveSlotTo(strip, slot);
  }
}

void ClickSlotText(int strip, int slot) {
  if (ModifierHeld()) return;
  if (IsRightClick() != 0) return SlotMenu(strip, slot);
  const Rect field = DeskFieldRect(strip, MakeCode("sl_0") + static_cast<std::uint32_t>(slot));
  if (TheMixingDeskSeams().chooseSlotPlugIn(WindowY(field), WindowX(field), Section(), strip, slot) != 0) {
    DrawHotSlots();
  }
}

// The gain a knob or a pad marker of 0..1 stands for: its seven-bit step
// over 100, squared.
float KnobGain(float value) {
  // The value is rounded to one of the steps 0..127 first. 0.5 gives step 64, then 0.64, and a
  // gain of 0.4096; step 100 gives exactly 1, and the top step 127 about 1.61.
  const float step = std::floor(value * 127.0f + 0.5f) / 100.0f;
  return step * step;
}

// Called by TrackKnob while the knob is turned. It gets only the slot, so the strip is taken from
// the desk's selection, which is right because knobs are tracked on the hot strip alone. Each
// value is stored and recorded at once, under controller 70 plus the slot, the numbering
// StripControllerValue reads back.
void SendVolumeDragged(float value, std::intptr_t slot) {
  const int strip = Desk().SelectedStrip();
  const auto k = static_cast<int>(slot);
  WriteDeskValue(DeskProject().mixer.sendVolume[Section()][strip][k], value);
  RecordDeskController(StripId(strip), 70 + k, value);
  DrawHotSlot(k, false);
  char text[kFormatCapacity];
  Format("Send volume = %s", text, GainToText(KnobGain(value)).c_str());
  DrawFrameTitleText(SoundFrame(), text);
}

// An entry holds its kind in the kEntryKind bits and a number in the others. For a plug-in the
// number goes to its editor; for a send the click turns the volume knob, or with the right button
// offers the controller assignment. Entries of another kind are left alone.
void ClickSlotValue(int strip, int slot) {
  const std::uint32_t entry = LoadDeskValue(DeskProject().mixer.slots[Section()][strip][slot]);
  if ((entry & desk::kEntryKind) == kSlotPlugInEntry) {
    DrawHotSlot(slot, true);
    TheMixingDeskSeams().openSlotEditor(static_cast<std::int32_t>(entry & ~desk::kEntryKind),
                                        MixerPlayerId(Section(), strip, slot), ModifierHeld());
    DrawHotSlot(slot, false);
  } else if ((entry & desk::kEntryKind) == kSlotSendEntry) {
    const float volume = LoadDeskValue(DeskProject().mixer.sendVolume[Section()][strip][slot]);
    if (IsRightClick() != 0) {
      AssignMidiController(kAskWhatToDo, StripId(strip), kControllerEvent, 70 + slot, volume);
      return;
    }
    const Rect field = DeskFieldRect(strip, MakeCode("svl0") + static_cast<std::uint32_t>(slot));
    TrackKnob(KnobPictureForRect(field), volume, SendVolumeDragged, slot);
    // Takes away the "Send volume" text that SendVolumeDragged put into the title.
    DrawFrameTitleText(SoundFrame(), nullptr);
  }
}

void ClickJump(int strip, int slot) {
  const std::uint32_t entry = LoadDeskValue(DeskProject().mixer.slots[Section()][strip][slot]);
  if ((entry & desk::kEntryKind) != kSlotSendEntry) return;
  DrawHotSlot(slot, true);
  // For a send, the number in the entry is the Aux strip it feeds, so that strip becomes the hot
  // one.
  SelectMixingDeskSection(kAuxSection, static_cast<int>(entry & ~desk::kEntryKind));
  // Another section now lies under the mouse, so the press is used up here before the next event
  // is taken.
  WaitMouseRelease();
}

void ClickOutput(int strip) {
  std::int8_t& output = DeskProject().mixer.output[Section()][strip];
  const Rect field = DeskFieldRect(strip, MakeCode("o_sl"));
  if (Section() != kOutputsSection) {
    const std::int32_t chosen = ChooseMixerChannel(WindowY(field), WindowX(field), nullptr, MakeCode("out"));
    // -1 is a choice that is stored like a channel number; anything lower leaves the output as it
    // was.
    if (chosen >= -1) WriteDeskValue(output, static_cast<std::int8_t>(chosen));
  } else {
    const std::vector<std::string> names = DeviceOutputPairNames();
    std::vector<const char*> rows;
    // The rows point into `names`, which must therefore stay alive and unchanged until the chooser
    // returns.
    for (const std::string& name : names) rows.push_back(name.c_str());
    if (rows.empty()) return;
    const std::int32_t chosen = ChooseFromListV(-1, -1, nullptr, rows);
    // What is stored is the row's index in the list of device pairs, not its name.
    if (chosen >= 0 && chosen < kMixerStripCount) WriteDeskValue(output, static_cast<std::int8_t>(chosen));
  }
  DrawHotOutput();
}

// ---- the pad

void TrackStripPad(int strip) {
  const Rect pad = DeskFieldRect(strip, MakeCode("2Dvp"));
  // Height and width are divisors below, and a pad this small leaves no distance to drag over.
  if (pad.width <= 1 || pad.height <= 1) return;
  MixerStripPad& values = DeskProject().mixer.pads[Section()][strip];
  const MixerStripPad now{LoadDeskValue(values.leftVolume),  LoadDeskValue(values.leftPan),
                          LoadDeskValue(values.rightVolume), LoadDeskValue(values.rightPan),
                          LoadDeskValue(values.mainVolume),  LoadDeskValue(values.mainPan)};
  ToLocalMouse(Desk().strips);
  const PadMarker marker = NearestPadMarker(pad, now, MouseY(), MouseX());
  // The drag uses global coordinates, since only differences count; the local ones were needed
  // just to find the marker.
  std::int32_t lastY = CurrentEvent.mouse.globalY, lastX = CurrentEvent.mouse.globalX;
  while (IsMouseDown() != 0) {
    const std::int32_t y = CurrentEvent.mouse.globalY, x = CurrentEvent.mouse.globalX;
    // Both keys are read anew on each pass, so they can be pressed or let go in the middle of a
    // drag.
    const float finer = CurrentEvent.control != 0 ? 0.25f : 1.0f;
    // The left and right markers move in both directions; the main marker changes its pan only
    // while Shift is held.
    const bool balance = marker != kMainMarker || CurrentEvent.shift != 0;
    if (y != lastY) {
      float* volume = MarkerVolumeField(values, marker);
      // Screen y grows downwards, so moving up gives a positive step. On a pad 200 high, 10 pixels
      // up add 0.05, or 0.0125 with Control. Because the result is clamped on each pass, a drag
      // beyond the edge turns back as soon as the mouse does.
      const float next = std::clamp(LoadDeskValue(*volume) + finer * static_cast<float>(lastY - y) / pad.height, 0.0f, 1.0f);
      WriteDeskValue(*volume, next);
      RecordDeskController(StripId(strip), MarkerVolumeController(marker), next);
    }
    if (x != lastX && balance) {
      float* pan = MarkerPanField(values, marker);
      const float next = std::clamp(LoadDeskValue(*pan) + finer * static_cast<float>(x - lastX) / pad.width, 0.0f, 1.0f);
      WriteDeskValue(*pan, next);
      RecordDeskController(StripId(strip), MarkerPanController(marker), next);
    }
    if (y != lastY || x != lastX) {
      DrawPadMarkers(true);
      const float volume = LoadDeskValue(*MarkerVolumeField(values, marker));
      char level[32];
      Format("%s", level, GainToText(KnobGain(volume)).c_str());
      if (balance) {
        DrawFrameTitle(SoundFrame(), "%s volume = %s, %s panning = %f", MarkerName(marker), level, MarkerName(marker),
                       static_cast<double>(LoadDeskValue(*MarkerPanField(values, marker))));
      } else {
        DrawFrameTitle(SoundFrame(), "%s volume = %s (Hold Shift for Balancing too)", MarkerName(marker), level);
      }
      lastY = y;
      // Moves on even when the pan was held still, so sideways movement made without Shift is not
      // caught up once Shift is pressed.
      lastX = x;
    }
    // The loop holds up normal event handling, so it must show its own changes and fetch the mouse
    // itself.
    UpdateScreen();
    PollMouse();
  }
  DrawFrameTitleText(SoundFrame(), nullptr);
}

void PadMenu(int strip) {
  PopUpRowsAtMouse(nullptr, PadMenuRows(DeskProject(), Section(), strip));
}

// Any count above 0 is taken as muted, so the click takes one off. A strip with count 2, from its
// own mute and a neighbour's solo, goes to 1.
void ClickMute(int strip, bool all) {
  const std::int8_t count = LoadDeskValue(DeskProject().mixer.muteSolo[Section()][strip][0]);
  SetStripMute(DeskProject(), Section(), strip, count < 1);
  if (all) DrawAllMuteSolo();
  if (!all) DrawMuteSolo(strip);
}

void ClickSolo(int strip) {
  const std::int8_t count = LoadDeskValue(DeskProject().mixer.muteSolo[Section()][strip][1]);
  SetStripSolo(DeskProject(), Section(), strip, count < 1);
  // A solo also changes the mute counts of the other strips, so the whole row of buttons is
  // redrawn.
  DrawAllMuteSolo();
}

void ClearClips(int strip) {
  Desk().clipLatch[Section()][strip][0] = 0;
  Desk().clipLatch[Section()][strip][1] = 0;
}

}  // namespace

// Tests the fields one after another and acts on the first that contains the point; y and x are
// local to the strip area. A point on none of them gives kNotHandled.
std::int32_t HandleHotStripClick(int strip, std::int32_t y, std::int32_t x) {
  if (Hits(strip, MakeCode("name"), y, x)) return RenameStrip(strip), kHandled;
  if (const int k = HitNumbered(strip, MakeCode("lbl0"), y, x); k >= 0) {
    // The number of the label is the slot before which the fader stage is to run.
    SetFaderPosition(DeskProject(), Section(), strip, k);
    DrawHotSlots();
    return kHandled;
  }
  if (const int k = HitNumbered(strip, MakeCode("sl_0"), y, x); k >= 0) return ClickSlotText(strip, k), kHandled;
  if (const int k = HitNumbered(strip, MakeCode("svl0"), y, x); k >= 0) return ClickSlotValue(strip, k), kHandled;
  if (const int k = HitNumbered(strip, MakeCode("jmp0"), y, x); k >= 0) return ClickJump(strip, k), kHandled;
  if (Hits(strip, MakeCode("o_sl"), y, x)) return ClickOutput(strip), kHandled;
  if (Hits(strip, MakeCode("ojmp"), y, x)) {
    if (Section() != kOutputsSection) {
      // The output may be -1. SelectMixingDeskSection then ignores it and shows Outputs with the
      // strip last chosen there.
      SelectMixingDeskSection(kOutputsSection, LoadDeskValue(DeskProject().mixer.output[Section()][strip]));
    }
    return kHandled;
  }
  for (const FourCC meter : {MakeCode("lclp"), MakeCode("l_vu"), MakeCode("rclp"), MakeCode("r_vu")}) {
    // One click on any of the four meter fields puts out both clip lights of the strip.
    if (Hits(strip, meter, y, x)) return ClearClips(strip), kHandled;
  }
  if (Hits(strip, MakeCode("2Dvp"), y, x)) {
    if (IsRightClick() != 0) {
      PadMenu(strip);
    } else {
      TrackStripPad(strip);
    }
    return kHandled;
  }
  if (Hits(strip, MakeCode("mutr"), y, x)) return ClickMute(strip, false), kHandled;
  if (Hits(strip, MakeCode("solr"), y, x)) return ClickSolo(strip), kHandled;
  if (Hits(strip, MakeCode("frm1"), y, x) || Hits(strip, MakeCode("frm2"), y, x)) {
    // Both frames open the list at the first one's corner, so it appears in the same place
    // whichever was clicked.
    const Rect lines = DeskFieldRect(strip, MakeCode("frm1"));
    ShowMixerStripSources(WindowY(lines), WindowX(lines), Section(), strip);
    return kHandled;
  }
  return kNotHandled;
}

// Mute and solo work without making the strip hot. The meter clears its clip light only with a
// modifier key held, because a plain click there, as anywhere else on the strip, chooses it.
std::int32_t HandleNarrowStripClick(int strip, std::int32_t y, std::int32_t x) {
  if (ModifierHeld() && Hits(strip, MakeCode("x_vu"), y, x)) return ClearClips(strip), kHandled;
  if (Hits(strip, MakeCode("mutr"), y, x)) return ClickMute(strip, false), kHandled;
  if (Hits(strip, MakeCode("solr"), y, x)) return ClickSolo(strip), kHandled;
  SelectMixingDeskSection(-1, strip);
  return kHandled;
}

std::int32_t MixingDeskStrips::HandleEvent() {
  // The project is tested here for all the click handlers below it, which use DeskProject without
  // asking again.
  if (CurrentEvent.kind != kMouse || (IsLeftClick() == 0 && IsRightClick() == 0) || CurrentProject() == nullptr) {
    return kNotHandled;
  }
  // The places are relative to the strip area, so the mouse must be converted before it is read.
  ToLocalMouse(*this);
  const std::int32_t y = MouseY(), x = MouseX();
  const AudioMixingDesk& desk = Desk();
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    if (!desk.places[static_cast<std::size_t>(strip)].strip.RectContains(y, x)) continue;
    return strip == desk.SelectedStrip() ? HandleHotStripClick(strip, y, x) : HandleNarrowStripClick(strip, y, x);
  }
  // A click beside the strips does nothing, but it is used up to its release and reported as
  // handled.
  WaitMouseRelease();
  return kHandled;
}

}  // namespace velto
