// A wave range through one insert plug-in of the mixing desk, offline, one
// frame at a time, with the effect's tail rung out after it.
#include <algorithm>
#include <cmath>

#include "model/objects/Wave.h"
#include "plugins/base/PlugInInstance.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

constexpr float kSilentLevel = 0.001f;
constexpr std::int32_t kProgressEvery = 4096;

std::int32_t ToSample(float value) {
  return static_cast<std::int32_t>(std::clamp(static_cast<double>(value) * 32767.0 + 0.5, -32767.0, 32767.0));
}

struct PassState {
  std::int32_t room = 0;      // frames the processed range and its tail may take
  std::int32_t silent = 0;    // trailing frames below the silent level
  bool aborted = false;
  bool tail = false;          // quiet frames of the tail are written as silence
};

// One frame through the instance into the result; false when the room is
// used up or the progress stopped the pass.
bool PassFrame(AudioPlugIn& instance, StereoSample in, PassState& pass, WaveResult& result, WaveProgress& progress) {
  if (result.Position() >= pass.room) return false;
  StereoSample out{};
  ProcessEffectFrame(instance, in, out);
  const bool silent = std::fabs(out.left) <= kSilentLevel && std::fabs(out.right) <= kSilentLevel;
  pass.silent = silent ? pass.silent + 1 : 0;
  if (silent && pass.tail) out = {0.0f, 0.0f};
  if (!result.AddStereo(ToSample(out.left), ToSample(out.right))) return false;
  result.Next();
  if (result.Position() % kProgressEvery == 0 && ReportAndCheckStop(progress, result.Position())) {
    pass.aborted = true;
    return false;
  }
  return true;
}

}  // namespace

WaveOutcome RenderThroughPlugIn(const Wave* wave, AudioPlugIn& instance, PlugInResult mode, bool keepMono,
                                WaveResult& result, WaveProgress& progress) {
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
  const FrameRange range = SelectionOrWave(wave);
  const std::int32_t channels = keepMono && wave->channels == 1 ? 1 : 2;
  const std::int64_t tailRoom = mode == PlugInResult::kFix ? 0 : std::int64_t{kLongestTailSeconds} * wave->sampleRate;
  const std::int64_t whole = WaveFrameCount(wave) + tailRoom;
  if (!result.OpenFor(wave, wave->sampleRate, channels, 16, whole)) return WaveOutcome::kNoRoom;
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, false);
  PassState pass{static_cast<std::int32_t>(range.Length() + tailRoom), 0, false};
  bool going = true;
  for (std::int32_t n = 0; going && n < WaveCursorLength(cursor); ++n) {
    const StereoFrame v = FrameInsideCursor(cursor, n);
    going = PassFrame(instance, {static_cast<float>(v.left / 32768.0), static_cast<float>(v.right / 32768.0)}, pass,
                      result, progress);
  }
  if (mode != PlugInResult::kFix && !pass.aborted) {
    pass.silent = 0;
    pass.tail = true;
    const std::int32_t enough = 2 * wave->sampleRate;
    while (pass.silent < enough && PassFrame(instance, {0.0f, 0.0f}, pass, result, progress)) {
    }
    result.SetWritten(result.Written() - pass.silent);
  }
  if (mode == PlugInResult::kNewPatch) {
    // The result holds the range alone: what lay outside it is freed.
    result.MoveLocators(nullptr, kMoveBy, 0, -static_cast<double>(WaveSelection(wave).Empty() ? 0 : range.start));
    result.SetSelection(0, 0);
    result.Finish(nullptr, kResultFixed, false);
  } else {
    const FourCC joins[] = {kResultFixed, kResultMerge, kResultResize};
    result.Finish(wave, joins[static_cast<int>(mode)], true);
  }
  return pass.aborted ? WaveOutcome::kAborted : WaveOutcome::kDone;
}

}  // namespace velto
