#pragma once
// The sample editor's wave functions without their dialogs: each reads the
// edited wave (its selection, or all of it when nothing is selected),
// renders into the result its caller owns, telling the progress how far it
// came and stopping when the progress asks it to, and finishes the result,
// which the caller then accepts (PutResultInPlace, or as a new wave) or
// drops. The outcome says how it ended: with a result (kDone, or kAborted
// with the frames rendered so far) or without one and why, nothing changed
// and nothing shown; the caller tells the user.
#include <cstdint>
#include <utility>

#include "wavelabo/processing/WaveProgress.h"
#include "wavelabo/processing/WaveRange.h"
#include "wavelabo/processing/WaveResult.h"

namespace velto {

struct Patch;
struct Wave;

// ---- levels (the selection keeps its length)
WaveOutcome RenderNormalized(const Wave* wave, WaveResult& result, WaveProgress& progress);
WaveOutcome RenderMuted(const Wave* wave, WaveResult& result, WaveProgress& progress);
WaveOutcome RenderReversed(const Wave* wave, WaveResult& result, WaveProgress& progress);
struct GainFadeSettings {
  std::int32_t startDb = 0;  // -192 .. 192
  std::int32_t endDb = 0;
  std::int32_t fxClipping = 0;  // values beyond full scale fold back first
};
WaveOutcome RenderGainFade(const Wave* wave, const GainFadeSettings& settings, WaveResult& result, WaveProgress& progress);

// ---- loops
// The longest cross-fade a loop allows: its length, or its start when that
// is smaller; below 1 when the loop is not one.
std::int32_t CrossFadeLimit(std::int32_t loopStart, std::int32_t loopEnd);
// The whole wave, its last `length` frames before the loop end faded into
// the `length` frames before the loop start.
WaveOutcome RenderCrossFade(const Wave* wave, std::int32_t loopStart, std::int32_t loopEnd, std::int32_t length,
                            WaveResult& result, WaveProgress& progress);

// ---- edits
// The range as a wave of its own (no file), its locators moved with it;
// `name` receives the name to offer: the wave's, cut to 10, + " Copy".
WaveOutcome RenderCopy(const Wave* wave, char (&name)[16], WaveResult& result, WaveProgress& progress);
struct MixSettings {
  const Wave* source = nullptr;
  std::int32_t balance = 50;  // % of the source, 0 .. 100
  std::int32_t gainDb = 0;    // within kMixGainDbLimits
};
inline constexpr std::pair<std::int32_t, std::int32_t> kMixGainDbLimits{-48, 48};
WaveOutcome RenderMix(const Wave* wave, const MixSettings& settings, WaveResult& result, WaveProgress& progress);
// Patches of the wave's project that play it.
int CountPatchesPlaying(const Wave* wave);
// The frames the patch plays (start or loop start to loop end), or those of
// every patch of the wave's project that plays it.
FrameRange PlayedRange(const Wave* wave, const Patch* patch, bool allPatches);
// Keeps frames a .. b - 1.
WaveOutcome RenderCrop(const Wave* wave, std::int32_t a, std::int32_t b, WaveResult& result, WaveProgress& progress);
// The same in the wave's own memory, every patch that plays it held
// meanwhile: no undo is possible.
void CropInPlace(Wave* wave, std::int32_t a, std::int32_t b);
WaveOutcome RenderDeleted(const Wave* wave, WaveResult& result);
// The selection played `count` + 1 times in a row.
WaveOutcome RenderRepeated(const Wave* wave, std::int32_t count, WaveResult& result, WaveProgress& progress);

}  // namespace velto

namespace velto {

// ---- new sound
enum class WaveForm : std::int16_t { kSine = 0, kPulse = 1, kSawTriangle = 2, kNoise = 3, kSilence = 4 };
// The list texts of the forms, in the order of WaveForm; a result wave is
// named after its form.
inline constexpr const char* kWaveFormNames[] = {"Sine", "Block/Pulse", "Saw/Triangle", "Noise", "Silence"};
// A mono 16-bit result at 44100 Hz of `length` frames of the form: its first
// symmetry % rise (or lie high), the rest falls. kNoRoom when the length
// needs more memory than a wave can have.
WaveOutcome RenderWaveForm(WaveForm form, std::int32_t symmetry, std::int64_t length, WaveResult& result);

// ---- time stretch
struct TimeStretchSettings {
  std::int32_t factor = 10000;      // output length / input length, ten-thousandths
  std::int32_t workFrequency = 25;  // Hz: grains of rate / this frames
  std::int32_t ramping = 25;        // % of a grain that fades in and out
};
// The range (selection or whole wave) in grains between rising zero
// crossings, placed at the factor's positions with overlapping sine fades,
// into a 32-bit result that then replaces the range at full scale. kNoRoom
// when the stretched wave needs more memory than a wave can have, kNoGrains
// when the range is one grain that a factor other than 1 cannot stretch.
WaveOutcome RenderTimeStretch(const Wave* wave, const TimeStretchSettings& settings, WaveResult& result,
                              WaveProgress& progress);
// The tempo (thousandths of a BPM) at which `frames` at `rate` last `ticks`.
std::int32_t LoopTempo(std::int32_t ticks, std::int32_t frames, std::int32_t rate);
// The stretch factor (ten-thousandths, truncated) that turns a range played
// at `sourceTempo` into one at `targetTempo`, the patch's speed `pitch`
// (1.0 = own pitch) taken into account.
std::int32_t StretchFactor(std::int32_t sourceTempo, std::int32_t targetTempo, double pitch);

// ---- peaks
inline constexpr int kMostPeaks = 128;
inline constexpr const char* kSensitivityNames[] = {"Lowest", "Low", "Medium", "High", "Highest"};
// The attacks in the wave's selection (or all of it), as absolute frames in
// increasing order; the range's first frame is always the first. With
// `snap` a loud attack moves to the nearest zero crossing within 2 ms.
// `count` is the number stored in `peaks` (at most 128); kNoRoom (count 0)
// when the analysis does not fit in memory.
WaveOutcome FindPeaks(const Wave* wave, std::int32_t (&peaks)[kMostPeaks], int sensitivity, bool snap, int& count);

}  // namespace velto

namespace velto {

struct AudioPlugIn;

// ---- processing through a plug-in of the mixing desk
enum class PlugInResult : std::int32_t { kFix = 0, kMix = 1, kResize = 2, kNewPatch = 3 };
// The range through the instance frame by frame (the engine must not run
// it meanwhile), then, but for kFix, its tail until two seconds stay below
// 0.001, that silence dropped. Mono stays mono only with `keepMono`. For
// kNewPatch the result is the processed range alone.
WaveOutcome RenderThroughPlugIn(const Wave* wave, AudioPlugIn& instance, PlugInResult mode, bool keepMono,
                                WaveResult& result, WaveProgress& progress);
// The longest tail rendered after the range: an effect that rings on
// longer is cut there.
inline constexpr std::int32_t kLongestTailSeconds = 20;

}  // namespace velto
