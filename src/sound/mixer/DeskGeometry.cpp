/*
 * Turns a room's size and the skin's sheet widths into strip places and a drawing scale, and maps
 * pad values to pixels and a click back to the nearest marker. Nothing here keeps state: each
 * result follows from the arguments. Rectangles are built as top, left, height, width, and points
 * likewise give y before x.
 */
#include "sound/mixer/DeskGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/sound/MixerValues.h"

namespace velto {

std::int32_t SectionBarExtra(std::int32_t width, std::int32_t barMargins, std::int32_t widest,
                             const StripSizes& sizes) {
  const std::int32_t room = (width - barMargins - widest - sizes.right - sizes.left - sizes.hot) / 7;
  if (3 * sizes.small >= room) return 0;
  // The bar takes half the surplus. With width 1000, margins 20, widest 80, hot 190, left and
  // right 5 and small 30, room is 100 and the result (700 - 630) / 2 = 35.
  return std::min((7 * room - 21 * sizes.small) / 2, widest);
}

std::int32_t StripScale(std::int32_t height, std::int32_t width, std::int32_t sheetHeight, const StripSizes& sizes) {
  const std::int32_t across = sizes.hot + 7 * sizes.small;
  if (sheetHeight <= 0 || across <= 0) return 1;
  const std::int32_t tall = height / sheetHeight;
  const std::int32_t wide = (width - sizes.left - sizes.right) / across;
  // The tighter direction decides: a height of 900 over a sheet of 400 gives 2, even if the width
  // would allow 4.
  return std::max(std::min(tall, wide), 1);
}

std::array<StripPlace, kMixerStripCount> PlaceStrips(std::int32_t height, std::int32_t width, int selected,
                                                     const StripSizes& sizes) {
  std::int32_t hot = sizes.hot + sizes.left + sizes.right;
  const std::int32_t room = (width - hot) / 7;
  // Whatever the seven narrow strips would get beyond three small sheets each goes to the selected
  // one. Width 1000, hot 190, margins 5 and small 30 make it 200 + 798 - 630 = 368.
  if (3 * sizes.small < room) hot += 7 * room - 21 * sizes.small;
  std::int32_t rest = std::max(width - hot, 0);
  std::int32_t narrowLeft = kMixerStripCount - 1;
  std::array<StripPlace, kMixerStripCount> places{};
  std::int32_t x = 0;
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    std::int32_t stripWidth = hot;
    std::int32_t sheetWidth = sizes.hot;
    if (strip != selected) {
      // Dividing what is left afresh each time uses up the rest exactly: 632 gives five strips of
      // 90, then two of 91. `selected` must be 0 to 7, or the divisor would reach 0 at the eighth
      // strip.
      stripWidth = rest / narrowLeft;
      rest -= stripWidth;
      --narrowLeft;
      sheetWidth = sizes.small;
    }
    StripPlace& place = places[static_cast<std::size_t>(strip)];
    place.strip = MakeRect(0, x, height, stripWidth);
    place.sheet = MakeRect(0, x + (stripWidth - sheetWidth) / 2, height, sheetWidth);
    x += stripWidth;
  }
  return places;
}

const char* SlotLabelText(int faderPosition, int slot) {
  if (slot == 0) return faderPosition != 0 ? "Pre" : "Post";
  return faderPosition == slot ? "Post" : "";
}

// Volume runs upwards while y runs down. The -1 keeps volume 1 and pan 1 on the pad's last pixel:
// top 10, height 101 and volume 0.75 give y = 110 - 75 = 35.
PadPoint PadMarkerCentre(const Rect& pad, float volume, float pan) {
  const auto up = static_cast<std::int32_t>(std::floor((pad.height - 1) * volume + 0.5f));
  const auto across = static_cast<std::int32_t>(std::floor((pad.width - 1) * pan + 0.5f));
  return {pad.top + pad.height - 1 - up, pad.left + across};
}

float MarkerVolume(const MixerStripPad& values, PadMarker marker) {
  return marker == kLeftMarker ? values.leftVolume : marker == kMainMarker ? values.mainVolume : values.rightVolume;
}
float MarkerPan(const MixerStripPad& values, PadMarker marker) {
  return marker == kLeftMarker ? values.leftPan : marker == kMainMarker ? values.mainPan : values.rightPan;
}
float* MarkerVolumeField(MixerStripPad& values, PadMarker marker) {
  return marker == kLeftMarker ? &values.leftVolume : marker == kMainMarker ? &values.mainVolume : &values.rightVolume;
}
float* MarkerPanField(MixerStripPad& values, PadMarker marker) {
  return marker == kLeftMarker ? &values.leftPan : marker == kMainMarker ? &values.mainPan : &values.rightPan;
}
std::int32_t MarkerVolumeController(PadMarker marker) {
  return marker == kLeftMarker ? 20 : marker == kMainMarker ? 7 : 22;
}
std::int32_t MarkerPanController(PadMarker marker) { return marker == kLeftMarker ? 21 : marker == kMainMarker ? 10 : 23; }
const char* MarkerName(PadMarker marker) {
  return marker == kLeftMarker ? "Left" : marker == kMainMarker ? "Main" : "Right";
}

PadMarker NearestPadMarker(const Rect& pad, const MixerStripPad& values, std::int32_t y, std::int32_t x) {
  PadMarker nearest = kLeftMarker;
  std::int32_t best = -1;
  for (const PadMarker marker : {kLeftMarker, kMainMarker, kRightMarker}) {
    const PadPoint centre = PadMarkerCentre(pad, MarkerVolume(values, marker), MarkerPan(values, marker));
    const double dy = centre.y - y, dx = centre.x - x;
    // Distances are compared as whole pixels, so 2.9 and 3.2 tie at 3 and the marker tried first
    // stays.
    const auto distance = static_cast<std::int32_t>(std::floor(std::sqrt(dy * dy + dx * dx) + 0.5));
    if (best < 0 || distance < best) {
      best = distance;
      nearest = marker;
    }
  }
  return nearest;
}

const char* MixingDeskTitle(int section) {
  switch (section) {
    case kChannelsSection: return "Audio Mixing Desk : Channels Section";
    case kAuxSection: return "Audio Mixing Desk : Aux-Groups Section";
    case kOutputsSection: return "Audio Mixing Desk : Outputs Section";
    default: return "Audio Mixing Desk";
  }
}

bool StripMuted(const Project& project, int section, int strip) {
  // The first count is the mute count, the second the solo count. Section and strip index the
  // array unchecked.
  const std::int8_t* counts = project.mixer.muteSolo[section][strip];
  return LoadDeskValue(counts[0]) > 0 && LoadDeskValue(counts[1]) <= 0;
}

}  // namespace velto
