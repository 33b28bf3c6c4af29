#pragma once
// What the Patch Editor's six faders do to a patch: the range each opens
// with, the patch field it writes, the controller a move is recorded as
// (which the sampler's patch handler maps back onto the same field), and
// the pitch that makes a patch's sound last a given loop length.
#include <array>
#include <cstdint>
#include <optional>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Patch;

enum PatchFader : int { kPitchFader, kVolumeFader, kReleaseFader, kFilterFader, kPortamentoFader, kPanFader,
                        kPatchFaderCount };

struct PatchFaderSpec {
  const char* label;
  FourCC code;
  std::int32_t minimum;
  std::int32_t maximum;  // one past the highest value
  std::int32_t controller;
  bool horizontal;
};
const std::array<PatchFaderSpec, kPatchFaderCount>& PatchFaderSpecs();
// The fader whose code this is, or -1.
int PatchFaderOfCode(std::int32_t code);

// The fader's value as the patch holds it now (Pitch in cents).
std::int32_t PatchFaderValue(const Patch& patch, int fader);
// Writes a moved fader's value into the patch (single stores the sampler reads whole).
void StorePatchFaderValue(Patch& patch, int fader, std::int32_t value);
// The controller value 0..127 a move is recorded as.
std::int32_t PatchControllerValue(int fader, std::int32_t value);
// The fader's value scaled to 0..1 for the Assign MIDI Controller dialog.
double PatchControllerScale(int fader, std::int32_t value);

// frames × 960 × tempo × 1048576 / (loop ticks × rate × 60000), rounded half
// up, exactly (in 128 bits) and held below 2^32; none when the loop length
// or the rate is not positive, or the tempo is negative.
std::optional<std::uint32_t> PitchLoopRatio(std::int64_t frames, std::int32_t tempo, std::int32_t loopTicks,
                                            std::int32_t rate);

}  // namespace velto
