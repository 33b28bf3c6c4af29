/*
 * Builds lane masks, decides which events a mask covers, and converts events to and from lane
 * values. MakeLaneMask fills the masks, also for MaskFromMidi; the type kNoMask marks an empty
 * lane, which matches and overlaps nothing. A player or number of -1 is a wildcard for
 * EventMatchesMask and MasksOverlap, while MaskIsUnique accepts it only as the number of pitch
 * bend. Parameter events keep value and number in other fields than MIDI events, a difference
 * hidden by ControllerValue, SetControllerValue and EventNumber.
 */
#include "editors/grafix/lanes/LaneMask.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "model/objects/Event.h"
#include "model/objects/Program.h"

namespace velto {
namespace {

constexpr std::int32_t kBipolarController = 10;  // pan swings around its middle

}  // namespace

const std::array<std::array<char, kDisplayTextSize>, kDisplayCount>& DisplayTexts() {
  static const std::array<std::array<char, kDisplayTextSize>, kDisplayCount> texts{
      {{"Beams AutoWidth"},
       {"Beams Width=2"},
       {"Beams Width=4"},
       {"Beams Width=6"},
       {"Beams Width=8"},
       {"Beams Width=10"},
       {"Beams Width=12"},
       {"Beams Width=14"},
       {"Beams Width=16"},
       {"Curve UniPolar"},
       {"Curve BiPolar"}}};
  return texts;
}

bool GrafixShowsType(std::int32_t type) {
  return type == kNoteEvent || type == kPolyPressureEvent || type == kControllerEvent || type == kPitchBendEvent ||
         type == kParameterEvent;
}

bool IsCurveDisplay(std::uint8_t display) { return display == kDisplayUniPolar || display == kDisplayBiPolar; }

std::int32_t BeamWidth(const LaneMask& mask, std::int32_t autoWidth) {
  if (IsCurveDisplay(mask.display)) return -1;
  // A display byte beyond the table draws the widest beams, never garbage.
  return mask.display == kDisplayAutoBeams ? autoWidth : 2 * std::min<std::int32_t>(mask.display, 8);
}

void MakeLaneMask(LaneMask& mask, std::int32_t type, PlayerId player, std::int32_t number, std::int32_t display,
                  Ticks defaultLength) {
  if (type < 0) {
    mask = {-1, -1, defaultLength, kNoMask, kDisplayAutoBeams};
    return;
  }
  if (!GrafixShowsType(type)) return;
  mask.eventType = static_cast<std::uint8_t>(type);
  mask.player = static_cast<std::int32_t>(player);
  // Pitch bend has no number of its own, so whatever the caller passes becomes the wildcard.
  mask.number = type == kPitchBendEvent ? -1 : number;
  // Any display outside the table, not just -1, is replaced by the default for the type.
  if (display < 0 || display >= kDisplayCount) {
    display = type == kNoteEvent                                                      ? kDisplayAutoBeams
              : type == kPitchBendEvent || (type == kControllerEvent && number == kBipolarController) ? kDisplayBiPolar
                                                                                      : kDisplayUniPolar;
  }
  mask.display = static_cast<std::uint8_t>(display);
  mask.defaultLength = defaultLength;
}

bool MaskIsUnique(const LaneMask& mask) {
  return mask.eventType != kNoMask && mask.player != -1 && (mask.eventType == kPitchBendEvent || mask.number >= 0);
}

std::int32_t ControllerValue(const Event& event) {
  if (event.type != kParameterEvent) return MidiWordByte(event.data, 2) & 0x7F;
  // A parameter event has its value as the bits of a float in the length field, so that length
  // must not be read as ticks.
  const float value = std::bit_cast<float>(event.length);
  // A stored value from a file may be anything: the lane shows 0..127.
  if (!std::isfinite(value)) return 0;
  // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 64.0 and so 64, while 1.0
  // gives 127.5, which the clamp brings back to 127.
  return static_cast<std::int32_t>(std::clamp(value * 127.0f + 0.5f, 0.0f, 127.0f));
}

void SetControllerValue(Event& event, std::int32_t value) {
  value = std::clamp(value, 0, 127);
  if (event.type == kParameterEvent) {
    // Dividing by the same 127 that ControllerValue multiplies by makes a written value read back
    // unchanged.
    event.length = std::bit_cast<std::uint32_t>(static_cast<float>(value) / 127.0f);
  } else {
    SetMidiWordByte(event.data, 2, static_cast<std::uint8_t>(value));
  }
}

std::int32_t EventNumber(const Event& event) {
  if (event.type == kParameterEvent) return static_cast<std::int32_t>(event.data);
  return MidiWordByte(event.data, 1);
}

PlayerId LanePlayerOf(PlayerId partPlayer, const Event& event) {
  return partPlayer == OwnPlayerId ? event.player : partPlayer;
}

bool EventMatchesMask(const LaneMask& mask, PlayerId partPlayer, const Event& event) {
  // Testing kNoMask first keeps an empty lane from matching an event whose type byte happens to be
  // 0xFF.
  if (mask.eventType == kNoMask || static_cast<std::uint8_t>(event.type) != mask.eventType) return false;
  if (mask.player != -1 && static_cast<PlayerId>(mask.player) != LanePlayerOf(partPlayer, event)) return false;
  // The first data byte of a pitch bend is part of its value, so it is not compared even if the
  // mask holds a number.
  return mask.number < 0 || mask.eventType == kPitchBendEvent || mask.number == EventNumber(event);
}

bool MasksOverlap(const LaneMask& a, const LaneMask& b) {
  if (a.eventType == kNoMask || a.eventType != b.eventType) return false;
  if (a.player != -1 && b.player != -1 && a.player != b.player) return false;
  // Equal types are already certain here, so a wildcard on either side is enough for the numbers
  // to meet.
  return a.number < 0 || b.number < 0 || a.number == b.number;
}

const Program* SplitProgramOf(PlayerId player) {
  if (PlayerKindOf(player) != kProgramKind) return nullptr;
  const Program* program = ProgramOf(player);
  return program != nullptr && program->zoneCount == kLaneMaskCount ? program : nullptr;
}

}  // namespace velto

namespace velto {

// Knows the type alone, so controller 10 gets the unipolar curve here, whereas MakeLaneMask
// chooses bipolar for it when asked for the default.
std::uint8_t DisplayForNewType(std::int32_t type) {
  if (type == kNoteEvent) return kDisplayAutoBeams;
  return type == kPitchBendEvent ? kDisplayBiPolar : kDisplayUniPolar;
}

std::array<const char*, 4> MaskFieldLabels(std::int32_t type) {
  switch (type) {
    case kNoteEvent: return {"Player", "Key", "Default Length", "Display"};
    case kPolyPressureEvent: return {"Player", "Key", "Display", ""};
    case kControllerEvent: return {"Player", "Controller", "Display", ""};
    case kPitchBendEvent: return {"Player", "Display", "", ""};
    case kParameterEvent: return {"Player", "Parameter", "Display", ""};
    default: return {"", "", "", ""};
  }
}

bool MaskFromMidi(LaneMask& mask, std::int32_t type, std::int32_t data1, std::int32_t data2, PlayerId inputPlayer) {
  if (!GrafixShowsType(type) || (type == kNoteEvent && data2 == 0)) return false;
  // Reached only after the checks, so a refused message leaves the mask as it was. Masking data 1
  // keeps the number in 0..127, never the wildcard -1.
  MakeLaneMask(mask, type, inputPlayer, data1 & 0x7F, -1, kAnalysedNoteLength);
  return true;
}

}  // namespace velto
