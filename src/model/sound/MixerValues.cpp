/*
 * Forces the mixer settings of a project into their valid ranges, strip by strip and in place.
 * Numbers are clamped or replaced by a default, and slot entries are checked against the project's
 * plug-in slots. Those slots must therefore be filled before validation, or their entries are
 * emptied.
 */
#include "model/sound/MixerValues.h"

#include <algorithm>
#include <cmath>

namespace velto {
namespace {

constexpr std::uint32_t kDeskEntryKindMask = 0xFF000000u;
constexpr float kNewPadVolume = 100.0f / 127.0f;

float Sound(float value, float otherwise) {
  // Tested first because std::clamp hands NaN back unchanged. Infinities need no test, as they
  // clamp to 0 or 1.
  if (std::isnan(value)) return otherwise;
  return std::clamp(value, 0.0f, 1.0f);
}

bool EntryKept(const Project& project, std::uint32_t entry) {
  // The top byte is the kind and the lower 24 bits the index. Kind 0 is kept only as a plain 0, so
  // a bare index of 5 is refused.
  const std::uint32_t index = entry & ~kDeskEntryKindMask;
  switch (entry & kDeskEntryKindMask) {
    case 0: return entry == 0;
    case kSlotPlugInEntry: return index < kPlugInSlotCount && project.slots.plugIns[index] != nullptr;
    case kSlotSendEntry: return index < kMixerStripCount;
    default: return false;
  }
}

}  // namespace

MixerStripPad DefaultStripPad() { return {kNewPadVolume, 0.0f, kNewPadVolume, 1.0f, kNewPadVolume, 0.5f}; }

void ValidateMixerStrip(Project& project, int section, int strip) {
  if (section < 0 || section >= kMixerSectionCount || strip < 0 || strip >= kMixerStripCount) return;
  MixerStripSettings& mixer = project.mixer;
  mixer.names[section][strip][kMixerStripNameSize - 1] = '\0';
  const MixerStripPad fallback = DefaultStripPad();
  MixerStripPad& pad = mixer.pads[section][strip];
  pad.leftVolume = Sound(pad.leftVolume, fallback.leftVolume);
  pad.leftPan = Sound(pad.leftPan, fallback.leftPan);
  pad.rightVolume = Sound(pad.rightVolume, fallback.rightVolume);
  pad.rightPan = Sound(pad.rightPan, fallback.rightPan);
  pad.mainVolume = Sound(pad.mainVolume, fallback.mainVolume);
  pad.mainPan = Sound(pad.mainPan, fallback.mainPan);
  // The value equal to kMixerSlotCount is allowed: it is a position after the last slot, not a
  // slot index.
  mixer.faderPosition[section][strip] = std::min<std::uint8_t>(mixer.faderPosition[section][strip], kMixerSlotCount);
  std::int8_t& output = mixer.output[section][strip];
  if (output < -1 || output >= kMixerStripCount) output = -1;
  for (std::int8_t& count : mixer.muteSolo[section][strip]) count = std::max<std::int8_t>(count, 0);
  for (int slot = 0; slot < kMixerSlotCount; ++slot) {
    std::uint32_t& entry = mixer.slots[section][strip][slot];
    if (!EntryKept(project, entry)) entry = 0;
    float& send = mixer.sendVolume[section][strip][slot];
    send = Sound(send, 0.0f);
    float& spare = mixer.spareSlotValue[section][strip][slot];
    // Only NaN and infinity are replaced; other values keep their size, as no range applies here.
    if (!std::isfinite(spare)) spare = 0.0f;
  }
}

void ValidateMixerStrips(Project& project) {
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) ValidateMixerStrip(project, section, strip);
  }
}

}  // namespace velto
