/*
 * Converts between a patch's stored fields and the six faders that edit them. One table holds
 * range, code and controller number, and the functions after it switch on the fader's index, so
 * table and enum must keep the same order. Reading and storing are a pair, with pitch passing
 * through cents both ways and stored values clamped first. The controller functions turn a fader
 * value into what is recorded or shown as a fraction, while PitchLoopRatio stands apart and works
 * purely in integers.
 */
#include "sound/patch/PatchValues.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "model/objects/Patch.h"
#include "model/sound/SoundValues.h"

namespace velto {

const std::array<PatchFaderSpec, kPatchFaderCount>& PatchFaderSpecs() {
  static constexpr std::array<PatchFaderSpec, kPatchFaderCount> kSpecs{{
      {"Pitch", MakeCode("PTCH"), -2400, 2401, 0, false},
      {"Volume", MakeCode("VOLM"), 0, 128, 7, false},
      {"Release", MakeCode("RELS"), 1, 3049, 12, false},
      {"Filter", MakeCode("FLTR"), 0, 128, 24, false},
      {"Portamento", MakeCode("PRTM"), 0, 251, 5, false},
      {"Panning", MakeCode("PANN"), -64, 64, 10, true},
  }};
  return kSpecs;
}

int PatchFaderOfCode(std::int32_t code) {
  const auto& specs = PatchFaderSpecs();
  for (int f = 0; f < kPatchFaderCount; ++f) {
    if (static_cast<std::int32_t>(specs[static_cast<std::size_t>(f)].code) == code) return f;
  }
  return -1;
}

std::int32_t PatchFaderValue(const Patch& patch, int fader) {
  switch (fader) {
    case kPitchFader: return RatioToCents(patch.pitchRatio);
    case kVolumeFader: return patch.volume;
    case kReleaseFader: return patch.release;
    case kFilterFader: return patch.filter;
    case kPortamentoFader: return patch.portamento;
    case kPanFader: return patch.pan;
    default: return 0;
  }
}

void StorePatchFaderValue(Patch& patch, int fader, std::int32_t value) {
  switch (fader) {
    case kPitchFader:  // the sampler reads it while it plays the patch
      // Clamped before the conversion, then stored in one piece. The relaxed order makes the value
      // itself whole but promises nothing about the order in which other fields are seen.
      std::atomic_ref<std::uint32_t>(patch.pitchRatio).store(CentsToRatio(std::clamp(value, -2400, 2400)),
                                                            std::memory_order_relaxed);
      return;
    case kVolumeFader: patch.volume = static_cast<std::uint8_t>(std::clamp(value, 0, 127)); return;
    case kReleaseFader: patch.release = static_cast<std::uint16_t>(std::clamp(value, 1, 3048)); return;
    case kFilterFader: patch.filter = static_cast<std::int16_t>(std::clamp(value, 0, 127)); return;
    case kPortamentoFader: patch.portamento = static_cast<std::uint16_t>(std::clamp(value, 0, 250)); return;
    case kPanFader: patch.pan = static_cast<std::int8_t>(std::clamp(value, -64, 63)); return;
    default: return;
  }
}

std::int32_t PatchControllerValue(int fader, std::int32_t value) {
  std::int32_t controller = value;
  switch (fader) {
    // Centre 0 gives 64 and -2400 gives 0; 2400 gives 128, which the clamp at the end brings to
    // 127.
    case kPitchFader: controller = static_cast<std::int32_t>(value / 37.5 + 64); break;
    case kReleaseFader: controller = value / 24; break;
    case kPortamentoFader: controller = value / 2; break;
    case kPanFader: controller = value + 64; break;
    default: break;
  }
  return std::clamp(controller, 0, 127);
}

double PatchControllerScale(int fader, std::int32_t value) {
  switch (fader) {
    case kPitchFader:
    case kPanFader: return PatchControllerValue(fader, value) / 127.0;
    case kReleaseFader: return value / 3048.0;
    // Dividing by 254 matches the halving in PatchControllerValue while keeping odd values
    // distinct: 250 gives about 0.984, as does 125 / 127.
    case kPortamentoFader: return value / 254.0;
    default: return value / 127.0;
  }
}

std::optional<std::uint32_t> PitchLoopRatio(std::int64_t frames, std::int32_t tempo, std::int32_t loopTicks,
                                            std::int32_t rate) {
  if (loopTicks <= 0 || rate <= 0 || tempo < 0 || frames < 0) return std::nullopt;
  // 1048576 / 60000 = 32768 / 1875.
  using Wide = unsigned __int128;
  // The largest inputs stay below 2^119 here, so even the doubling in the rounding step fits 128
  // bits.
  const Wide numerator = static_cast<Wide>(frames) * 960u * static_cast<Wide>(tempo) * 32768u;
  const Wide denominator = static_cast<Wide>(loopTicks) * static_cast<Wide>(rate) * 1875u;
  const Wide rounded = (2 * numerator + denominator) / (2 * denominator);
  constexpr Wide kMost = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(rounded > kMost ? kMost : rounded);
}

}  // namespace velto
