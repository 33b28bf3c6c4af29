/*
 * Changes the mixer part of a Project for the desk's strips and draws nothing; redrawing is left
 * to the caller. Mute and solo are counts that go up and down by one, so several reasons for a
 * mute can overlap and be taken back one by one. The pad menu's rows carry their actions with
 * them, built on the same small helpers for reset, assignment and writing. Section and strip index
 * the project's arrays directly and must be in range; only MoveMixerSlot checks its places itself.
 */
#include "sound/mixer/StripActions.h"

#include <algorithm>
#include <vector>

#include "model/objects/Event.h"
#include "model/sound/MixerValues.h"
#include "model/objects/PlayerId.h"
#include "realtime/door/DeskState.h"
#include "realtime/door/Recording.h"
#include "shell/midi/AssignMidiController.h"
#include "sound/mixer/DeskAccess.h"
#include "sound/mixer/DeskGeometry.h"

namespace velto {
namespace {

PlayerId StripId(int section, int strip) { return MixerPlayerId(section, strip, kMixerStripItself); }

std::int8_t& MuteCount(Project& project, int section, int strip) { return project.mixer.muteSolo[section][strip][0]; }
std::int8_t& SoloCount(Project& project, int section, int strip) { return project.mixer.muteSolo[section][strip][1]; }

// Moves a count by one within 0..127. The sum is done in int, so 127 + 1 is cut back to 127 before
// it is narrowed to eight bits.
void Step(std::int8_t& count, bool up) {
  const std::int8_t now = LoadDeskValue(count);
  const int next = up ? std::min(now + 1, 127) : std::max(now - 1, 0);
  WriteDeskValue(count, static_cast<std::int8_t>(next));
}

// Puts the volume and pan of one marker back to the values of a default pad; the other two markers
// stay as they are.
void ResetMarker(Project& project, int section, int strip, PadMarker marker) {
  MixerStripPad& pad = project.mixer.pads[section][strip];
  const MixerStripPad fresh = DefaultStripPad();
  WriteDeskValue(*MarkerVolumeField(pad, marker), MarkerVolume(fresh, marker));
  WriteDeskValue(*MarkerPanField(pad, marker), MarkerPan(fresh, marker));
}

void Assign(int section, int strip, std::int32_t controller) {
  AssignMidiController(kAssignController, StripId(section, strip), kControllerEvent, controller, -1.0);
}

// Reads the values when the row is chosen, not when the menu is built, so what is written is the
// strip's state at that moment.
void Write(const Project& project, int section, int strip, const std::vector<std::int32_t>& controllers) {
  for (const std::int32_t controller : controllers) {
    AssignMidiController(kWriteValue, StripId(section, strip), kControllerEvent, controller,
                         StripControllerValue(project, section, strip, controller));
  }
}

}  // namespace

void SetStripMute(Project& project, int section, int strip, bool on) {
  // While the strip is soloed the call has no effect at all: neither the count nor the recording
  // is touched.
  if (LoadDeskValue(SoloCount(project, section, strip)) > 0) return;
  Step(MuteCount(project, section, strip), on);
  RecordDeskMute(StripId(section, strip), on);
}

// Solo works through the mute counts of the other strips, so a mute set by hand survives it. A
// strip with mute count 1 goes to 2 when a neighbour is soloed and back to 1 when the solo ends,
// and so keeps its own mute.
void SetStripSolo(Project& project, int section, int strip, bool on) {
  Step(SoloCount(project, section, strip), on);
  for (int other = 0; other < kMixerStripCount; ++other) {
    if (other != strip) Step(MuteCount(project, section, other), on);
  }
  // One solo can change the state of the whole section, so the states are recorded only after all
  // counts have been stepped.
  if (!EngineIsRecording()) return;
  for (int any = 0; any < kMixerStripCount; ++any) {
    RecordDeskMute(StripId(section, any), StripMuted(project, section, any));
  }
}

// Maps controller numbers to the strip's fields: 7 and 10 are the main marker, 20 to 23 the left
// and right ones, and from 70 on the send volumes, so 72 is the send volume of slot index 2.
// Unknown numbers give -1, outside the 0..1 of real values.
float StripControllerValue(const Project& project, int section, int strip, std::int32_t controller) {
  const MixerStripPad& pad = project.mixer.pads[section][strip];
  switch (controller) {
    case 7: return LoadDeskValue(pad.mainVolume);
    case 10: return LoadDeskValue(pad.mainPan);
    case 20: return LoadDeskValue(pad.leftVolume);
    case 21: return LoadDeskValue(pad.leftPan);
    case 22: return LoadDeskValue(pad.rightVolume);
    case 23: return LoadDeskValue(pad.rightPan);
    default:
      if (controller >= 70 && controller < 70 + kMixerSlotCount) {
        return LoadDeskValue(project.mixer.sendVolume[section][strip][controller - 70]);
      }
      return -1.0f;
  }
}

// The actions hold the project by reference and run when a row is chosen, so the project must
// outlive the rows.
std::vector<MenuRow> PadMenuRows(Project& project, int section, int strip) {
  const auto reset = [&project, section, strip](PadMarker marker) {
    return [&project, section, strip, marker] { ResetMarker(project, section, strip, marker); };
  };
  const auto assign = [section, strip](std::int32_t controller) {
    return [section, strip, controller] { Assign(section, strip, controller); };
  };
  const auto write = [&project, section, strip](std::initializer_list<std::int32_t> controllers) {
    // The numbers are copied into a vector because the array behind an initializer_list is gone by
    // the time the action runs.
    return [&project, section, strip, list = std::vector<std::int32_t>(controllers)] {
      Write(project, section, strip, list);
    };
  };
  return {
      {"Reset Main", reset(kMainMarker)},
      {"Assign MIDI Controller to Main Volume", assign(7)},
      {"Assign MIDI Controller to Main Panning", assign(10)},
      {"Write Main into Composition", write({7, 10})},
      {"#"},
      {"Reset Left", reset(kLeftMarker)},
      {"Assign MIDI Controller to Left Volume", assign(20)},
      {"Assign MIDI Controller to Left Panning", assign(21)},
      {"Write Left into Composition", write({20, 21})},
      {"#"},
      {"Reset Right", reset(kRightMarker)},
      {"Assign MIDI Controller to Right Volume", assign(22)},
      {"Assign MIDI Controller to Right Panning", assign(23)},
      {"Write Right into Composition", write({22, 23})},
      {"#"},
      {"Reset All",
       [&project, section, strip] {
         for (const PadMarker marker : {kMainMarker, kLeftMarker, kRightMarker}) {
           ResetMarker(project, section, strip, marker);
         }
       }},
      {"Write All into Composition", write({7, 10, 20, 21, 22, 23})},
  };
}

Outcome MoveMixerSlot(Project& project, int section, int strip, int slot, int toSection, int toStrip, int toSlot) {
  const auto inside = [](int s, int n, int k) {
    return s >= 0 && s < kMixerSectionCount && n >= 0 && n < kMixerStripCount && k >= 0 && k < kMixerSlotCount;
  };
  if (!inside(section, strip, slot) || !inside(toSection, toStrip, toSlot)) return Outcome::Failed;
  // A move onto itself has to be refused here: the steps below would empty the slot first and then
  // clear it as the target.
  if (section == toSection && strip == toStrip && slot == toSlot) return Outcome::Failed;
  MixerStripSettings& mixer = project.mixer;
  std::uint32_t& from = mixer.slots[section][strip][slot];
  const std::uint32_t entry = LoadDeskValue(from);
  if (entry == 0) return Outcome::Failed;
  if ((entry & desk::kEntryKind) == kSlotSendEntry && toSection == kOutputsSection) return Outcome::Failed;
  // The engine must never meet the entry twice, nor a removed plug-in: the
  // old place empties first, then the target's own plug-in goes.
  WriteDeskValue(from, 0u);
  if (EditMixerSlots(&project, toSection, toStrip, toSlot, kClearSlot) != Outcome::Done) {
    // The target could not be cleared, so the entry goes back and the project is as it was before.
    WriteDeskValue(from, entry);
    return Outcome::Failed;
  }
  // Volume and spare value go in before the entry, so the entry does not appear in the new slot
  // with the values of its predecessor.
  WriteDeskValue(mixer.sendVolume[toSection][toStrip][toSlot], LoadDeskValue(mixer.sendVolume[section][strip][slot]));
  WriteDeskValue(mixer.spareSlotValue[toSection][toStrip][toSlot],
                 LoadDeskValue(mixer.spareSlotValue[section][strip][slot]));
  WriteDeskValue(mixer.slots[toSection][toStrip][toSlot], entry);
  return Outcome::Done;
}

void SetFaderPosition(Project& project, int section, int strip, int position) {
  // Positions outside 0..8 are pulled to the nearer end, so 9 is stored as 8.
  WriteDeskValue(project.mixer.faderPosition[section][strip], static_cast<std::uint8_t>(std::clamp(position, 0, 8)));
}

}  // namespace velto
