#pragma once
// What one Grafix Editor lane shows: a lane mask picks one event type (Note,
// Poly Pressure, Controller, Pitch Bend or Parameter), one player or all,
// and one number (key, controller, parameter) or all. Events are read and
// written as values 0..127. Kept in memory only, never saved.
#include <array>
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Program;

inline constexpr std::uint8_t kNoMask = 0xFF;
inline constexpr std::int32_t kLaneMaskCount = 128;
inline constexpr std::uint8_t kDisplayAutoBeams = 0;
inline constexpr std::uint8_t kDisplayUniPolar = 9;
inline constexpr std::uint8_t kDisplayBiPolar = 10;
inline constexpr std::int32_t kDisplayCount = 11;
inline constexpr std::int32_t kDisplayTextSize = 16;
inline constexpr Ticks kAnalysedNoteLength = 239;

struct LaneMask {
  std::int32_t player = -1;  // a PlayerId, -1 every player
  std::int32_t number = 0;   // key, controller or parameter; -1 every number
  std::int32_t defaultLength = 0;
  std::uint8_t eventType = kNoMask;
  std::uint8_t display = kDisplayAutoBeams;
};
static_assert(sizeof(LaneMask) == 16);

using LaneMasks = std::array<LaneMask, kLaneMaskCount>;

// "Beams AutoWidth", "Beams Width=2" .. "Beams Width=16", "Curve UniPolar",
// "Curve BiPolar"; the texts of the mask dialog's Display field.
const std::array<std::array<char, kDisplayTextSize>, kDisplayCount>& DisplayTexts();

// Note, Poly Pressure, Controller, Pitch Bend and Parameter.
bool GrafixShowsType(std::int32_t type);
bool IsCurveDisplay(std::uint8_t display);
// The beam width in pixels: 2 x display, or the auto width for display 0;
// -1 for curves.
std::int32_t BeamWidth(const LaneMask& mask, std::int32_t autoWidth);

// A negative type makes no mask; a type the editor does not show leaves the
// mask as it is; display -1 asks for the default (beams for notes, bipolar
// for pitch bend and controller 10, unipolar for the rest).
void MakeLaneMask(LaneMask& mask, std::int32_t type, PlayerId player, std::int32_t number, std::int32_t display,
                  Ticks defaultLength);
// A drawing may create events only in a lane of one type, one player and
// (but for pitch bend) one number.
bool MaskIsUnique(const LaneMask& mask);

// The value 0..127 of an event: the second data byte of a MIDI event, or a
// parameter's 0..1 scaled to 0..127.
std::int32_t ControllerValue(const Event& event);
void SetControllerValue(Event& event, std::int32_t value);
// Key, controller or parameter number (the first data byte for MIDI).
std::int32_t EventNumber(const Event& event);
// Whose events they are: the event's own player when the part plays each
// event through its own, else the part's.
PlayerId LanePlayerOf(PlayerId partPlayer, const Event& event);
bool EventMatchesMask(const LaneMask& mask, PlayerId partPlayer, const Event& event);
// Two masks that may show the same events (the one's -1 covers the other's).
bool MasksOverlap(const LaneMask& a, const LaneMask& b);

// The program a player plays when it maps one zone to every key, else null.
const Program* SplitProgramOf(PlayerId player);

}  // namespace velto

namespace velto {

// ---- what the mask dialog decides without its window
// The display a mask takes when its type is changed in the dialog: curve
// bipolar for pitch bend, beams for notes, curve unipolar for the rest.
std::uint8_t DisplayForNewType(std::int32_t type);
// The labels of the dialog's fields after "Event Type" for a type (empty
// strings where there is no field).
std::array<const char*, 4> MaskFieldLabels(std::int32_t type);
// A MIDI message heard by "Listen To MIDI ...": the mask it makes (type,
// the input player, data 1 as number, the default display, 239 ticks);
// false for types the editor does not show and for note-offs sent as a
// note-on of velocity 0.
bool MaskFromMidi(LaneMask& mask, std::int32_t type, std::int32_t data1, std::int32_t data2, PlayerId inputPlayer);

}  // namespace velto
