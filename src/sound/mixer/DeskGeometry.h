#pragma once
// The mixing desk's arithmetic, apart from any drawing: the widths of the
// section bar and the strips, the "Pre"/"Post" labels, where a pad marker
// sits and which marker a click grabs, the window's titles.
#include <array>
#include <cstdint>

#include "gui/regions/Rect.h"
#include "model/objects/Project.h"

namespace velto {

// What the strip widths depend on: the hot and the small sheet's widths and
// the strip layout's left and right margins.
struct StripSizes {
  std::int32_t hot = 0;    // H
  std::int32_t small = 0;  // S
  std::int32_t left = 0;   // L
  std::int32_t right = 0;  // R
};

// The section bar's width beyond its widest button and margins: what the
// narrow strips would get beyond three sheet widths each, at most `widest`.
std::int32_t SectionBarExtra(std::int32_t width, std::int32_t barMargins, std::int32_t widest,
                             const StripSizes& sizes);

// The whole number the strips are drawn enlarged by in a desk's strip room
// of `height` by `width` (the section bar at its narrowest taken off): as
// large as the room's height allows for a sheet `sheetHeight` high and its
// width for the hot strip and seven narrow ones of whole sheets; at least 1.
// An enlarged Sound Frame so shows the strips at its size, readable.
std::int32_t StripScale(std::int32_t height, std::int32_t width, std::int32_t sheetHeight, const StripSizes& sizes);

struct StripPlace {
  Rect strip;  // the whole strip, in the strip area
  Rect sheet;  // where its sheet picture goes
};
// Eight strips across an area: the selected one wide, the other seven
// sharing the rest from left to right (the last ones take the remainder),
// never more than three small sheets wide each.
std::array<StripPlace, kMixerStripCount> PlaceStrips(std::int32_t height, std::int32_t width, int selected,
                                                     const StripSizes& sizes);

// The label above slot k for a fader position 0 to 8: "Pre" above slot 0
// when the fader stage runs later, "Post" above the slot it runs before.
const char* SlotLabelText(int faderPosition, int slot);

// The centre of a pad marker for a volume and a pan (0 to 1). Drawing and
// grabbing both use it, so a marker is grabbed where it is drawn.
struct PadPoint {
  std::int32_t y = 0;
  std::int32_t x = 0;
};
PadPoint PadMarkerCentre(const Rect& pad, float volume, float pan);

enum PadMarker : int { kLeftMarker, kMainMarker, kRightMarker };
// The marker nearest to a point of the pad; on equal distances left before
// main before right.
PadMarker NearestPadMarker(const Rect& pad, const MixerStripPad& values, std::int32_t y, std::int32_t x);
float MarkerVolume(const MixerStripPad& values, PadMarker marker);
float MarkerPan(const MixerStripPad& values, PadMarker marker);
float* MarkerVolumeField(MixerStripPad& values, PadMarker marker);
float* MarkerPanField(MixerStripPad& values, PadMarker marker);
// The strip controllers of a marker's volume and pan (20/21, 7/10, 22/23).
std::int32_t MarkerVolumeController(PadMarker marker);
std::int32_t MarkerPanController(PadMarker marker);
const char* MarkerName(PadMarker marker);

// "Audio Mixing Desk : Channels Section" and so on; "Audio Mixing Desk"
// outside 0 to 2.
const char* MixingDeskTitle(int section);

// Mute and solo: a strip is heard unless its mute count is above 0 while
// its solo count is not.
bool StripMuted(const Project& project, int section, int strip);

}  // namespace velto
