// The functions that cut, copy, mix and repeat: their results may differ
// in length from the wave they are made of.
#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "kernel/text/Text.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/sound/SoundValues.h"
#include "model/objects/Wave.h"
#include "realtime/door/Holds.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

// The frame function for renders that only move sound: values pass through as read and the third
// argument is ignored.
StereoFrame Unchanged(std::int32_t l, std::int32_t r, std::int32_t) { return {l, r}; }

// The cursor over frames a .. b - 1 of the wave (bounded to it).
void InitCursorOnFrames(WaveCursor& cursor, const Wave* wave, std::int32_t a, std::int32_t b) {
  const std::int32_t frames = WaveFrameCount(wave);
  a = std::clamp(a, 0, frames);
  // Clamped after a, whose final value is the lower bound here; a reversed pair becomes an empty
  // range instead of a negative one.
  b = std::clamp(b, a, frames);
  const std::int64_t frameBytes = WaveFrameBytes(wave);
  InitWaveCursor(cursor, wave->Samples() + a * frameBytes, wave->Samples() + b * frameBytes, wave->channels,
                 wave->bitsPerSample, kCursorUnitStep, true);
}

// kDone when the wave has a selection to work on.
WaveOutcome CheckSelection(const Wave* wave) {
  // Unlike SelectionOrWave, which falls back to the whole wave, an empty selection is refused
  // here, so deleting or repeating never acts on everything by accident.
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
  return WaveSelection(wave).Empty() ? WaveOutcome::kNothingSelected : WaveOutcome::kDone;
}

WaveOutcome Ended(bool whole) { return whole ? WaveOutcome::kDone : WaveOutcome::kAborted; }

// Walks the patch list of the wave's owner and hands over each patch that refers to this very
// wave, by reference so that the visitor may hold or change it. A wave without an owner has no
// list and yields no visits.
template <class Visit>
void ForPatchesPlaying(const Wave* wave, Visit visit) {
  if (wave == nullptr || wave->owner == nullptr) return;
  for (Patch* p = wave->owner->patches; p != nullptr; p = p->Next()) {
    if (p->wave == wave) visit(*p);
  }
}

}  // namespace

// Renders the selection, or the whole wave, into a result of its own and writes a name for it into
// the caller's buffer. An aborted render is still finished and named; only the outcome tells it
// apart.
WaveOutcome RenderCopy(const Wave* wave, char (&name)[16], WaveResult& result, WaveProgress& progress) {
  const WaveOutcome frames = CheckFrames(wave);
  if (frames != WaveOutcome::kDone) return frames;
  const FrameRange range = SelectionOrWave(wave);
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample, range.Length())) {
    return WaveOutcome::kNoRoom;
  }
  // Only possible after OpenFor, which creates the wave that Get returns.
  result.Get()->sourcePath[0] = '\0';
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  const bool whole = RenderFrames(cursor, result, progress, Unchanged);
  // The result holds the range alone: what lay outside it is freed.
  result.MoveLocators(nullptr, kMoveBy, 0, -static_cast<double>(WaveSelection(wave).Empty() ? 0 : range.start));
  result.Finish(nullptr, kResultFixed, false);
  // The parameter is a reference to an array, so sizeof gives the full 16 bytes and not the size
  // of a pointer.
  std::memcpy(name, wave->name, sizeof name);
  name[15] = '\0';
  // Ten characters, the five of the suffix and the terminator fill the 16 bytes exactly.
  ShortenText(name, 10);
  std::strncat(name, " Copy", sizeof name - std::strlen(name) - 1);
  return Ended(whole);
}

// Works in three stretches: where both waves have frames they are mixed, past the source's end the
// wave's own share goes on alone, and past the own range's end the rest of the source follows
// unchanged. Balance and gain apply to the first two only.
WaveOutcome RenderMix(const Wave* wave, const MixSettings& settings, WaveResult& result, WaveProgress& progress) {
  if (wave == nullptr || settings.source == nullptr) return WaveOutcome::kNothingToDo;
  WaveCursor own;
  InitCursorOnSelection(own, wave, kCursorUnitStep, true);
  WaveCursor source;
  InitCursorOnSelection(source, settings.source, kCursorUnitStep, true);
  const std::int32_t ownFrames = WaveCursorLength(own);
  const std::int32_t sourceFrames = WaveCursorLength(source);
  // Extra room for a source that outlasts the range: 1500 source frames over 1000 own ones need
  // 500 more, a shorter source none.
  const std::int64_t overhang = std::max(WaveCursorLength(source) - ownFrames, 0);
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample, WaveFrameCount(wave) + overhang)) {
    return WaveOutcome::kNoRoom;
  }
  // The ranges of the dialog's fields, which keep the sums below in bounds.
  const std::int32_t balance = std::clamp(settings.balance, 0, 100);
  // The two shares add up to 1: a balance of 25 keeps 0.75 of the wave and takes 0.25 of the
  // source, so 1000 and 2000 mix to 1250.
  const float a = static_cast<float>(100 - balance) / 100.0f;
  const float b = static_cast<float>(balance) / 100.0f;
  const auto gain = static_cast<float>(DbToGain(std::clamp(settings.gainDb, kMixGainDbLimits.first, kMixGainDbLimits.second)));
  // Each step is made integer as it goes, in the precision it was made in.
  // The sum stays within twice full scale and the gain below 252: far
  // inside 32 bits.
  const auto alone = [a](std::int32_t v) { return RoundedSmall(v * a); };
  const auto mixed = [a, b](std::int32_t v, std::int32_t s) { return RoundedSmall(RoundedSmall(v * a) + s * b); };
  const auto louder = [gain](std::int32_t v) { return RoundedSmall(v * gain); };
  // One block of left and right pairs, allocated once and reused by each call of the block
  // function.
  std::vector<std::int32_t> from(2 * kRenderBlock);
  bool whole = RenderBlocks(own, result, progress, [&](const std::int32_t* in, std::int32_t* out, std::int32_t count,
                                           std::int32_t first) {
    // The frames paired with the source's, then those past its end.
    const std::int32_t paired = std::clamp(sourceFrames - first, 0, count);
    if (paired > 0) ReadFramePairs(source, first, paired, false, from.data());
    const std::int32_t* s = from.data();
    for (std::int32_t k = 0; k < 2 * paired; ++k) out[k] = louder(mixed(in[k], s[k]));
    for (std::int32_t k = 2 * paired; k < 2 * count; ++k) out[k] = louder(alone(in[k]));
  });
  // The seek succeeds only when the source is longer than the own range, so it doubles as the test
  // for an overhang. After a stop it is not tried.
  if (whole && SeekWaveCursor(source, ownFrames, 0)) whole = RenderFrames(source, result, progress, Unchanged);
  result.Finish(wave, kResultResize, true);
  return Ended(whole);
}

int CountPatchesPlaying(const Wave* wave) {
  int count = 0;
  ForPatchesPlaying(wave, [&count](const Patch&) { ++count; });
  return count;
}

// Spans from the earliest start or loop start to the latest loop end of the patches taken;
// allPatches takes precedence over the given patch. When no patch is taken the bounds stay
// reversed, with a at the largest integer and b at 0. RenderCrop and CropInPlace would clamp that
// to an empty range, so callers must check for it first.
FrameRange PlayedRange(const Wave* wave, const Patch* patch, bool allPatches) {
  std::int32_t a = std::numeric_limits<std::int32_t>::max();
  std::int32_t b = 0;
  const auto take = [&](const Patch& p) {
    // The loop start counts too, as it may lie before the start.
    a = std::min({a, LocatorPosition(wave, p.start, kLocatorStart), LocatorPosition(wave, p.loopStart, kLocatorEnd)});
    b = std::max(b, LocatorPosition(wave, p.loopEnd, kLocatorEnd));
  };
  if (allPatches) {
    ForPatchesPlaying(wave, take);
  } else if (patch != nullptr) {
    take(*patch);
  }
  return {a, b};
}

WaveOutcome RenderCrop(const Wave* wave, std::int32_t a, std::int32_t b, WaveResult& result, WaveProgress& progress) {
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
  const std::int32_t frames = WaveFrameCount(wave);
  // For 1000 frames, bounds of -5 and 1200 become 0 and 1000.
  a = std::clamp(a, 0, frames);
  b = std::clamp(b, a, frames);
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample, b - a)) {
    return WaveOutcome::kNoRoom;
  }
  WaveCursor cursor;
  InitCursorOnFrames(cursor, wave, a, b);
  const bool whole = RenderFrames(cursor, result, progress, Unchanged);
  // Every locator moves with its frame; those before the kept frames are
  // freed with those after them.
  result.MoveLocators(nullptr, kMoveBy, 0, -static_cast<double>(a));
  // Without an edited wave no head or tail is joined on: the kept frames are the entire result.
  result.Finish(nullptr, kResultFixed, true);
  return Ended(whole);
}

// The counterpart of RenderCrop without a second wave: the kept frames slide to the front of the
// same buffer, which is then cut. The old contents are lost, and the order of the steps below
// matters.
void CropInPlace(Wave* wave, std::int32_t a, std::int32_t b) {
  if (wave == nullptr) return;
  const std::int32_t frames = WaveFrameCount(wave);
  a = std::clamp(a, 0, frames);
  b = std::clamp(b, a, frames);
  // No voice may read the wave while its frames move and its end comes in.
  std::deque<PatchHold> holds;
  ForPatchesPlaying(wave, [&holds](Patch& p) { holds.emplace_back(&p); });
  const std::int64_t frameBytes = WaveFrameBytes(wave);
  // The two areas may overlap, hence memmove. It has to run before the wave shrinks, because the
  // kept frames can lie beyond the new end.
  std::memmove(wave->Samples(), wave->Samples() + a * frameBytes, static_cast<std::size_t>((b - a) * frameBytes));
  const auto bytes = static_cast<std::int32_t>((b - a) * frameBytes);
  ShrinkWave(wave, bytes);
  wave->dataSize = std::min(wave->dataSize, bytes);
  // Follows the shrinking because locators are checked against the wave's own frame count, which
  // must already be the new one.
  MoveWaveLocators(*wave, kMoveBy, 0, -static_cast<double>(a));
  ForgetWaveOverview(wave);
}

// Renders no frames at all: finishing an empty result in the resize mode joins head and tail
// directly. Removing 300 of 1000 frames needs room for 700.
WaveOutcome RenderDeleted(const Wave* wave, WaveResult& result) {
  const WaveOutcome selected = CheckSelection(wave);
  if (selected != WaveOutcome::kDone) return selected;
  const std::int32_t kept = WaveFrameCount(wave) - WaveSelection(wave).Length();
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample, kept)) return WaveOutcome::kNoRoom;
  result.Finish(wave, kResultResize, true);
  // The selected frames are gone, so the selection is cleared once the join is done.
  result.SetSelection(0, 0);
  return WaveOutcome::kDone;
}

// Puts count further copies after the selection, so a count of 1 doubles it.
WaveOutcome RenderRepeated(const Wave* wave, std::int32_t count, WaveResult& result, WaveProgress& progress) {
  const WaveOutcome selected = CheckSelection(wave);
  if (selected != WaveOutcome::kDone) return selected;
  count = std::clamp(count, 1, 32767);
  // Held in 64 bits because length times count can exceed 32 bits.
  const std::int64_t length = WaveSelection(wave).Length();
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, wave->bitsPerSample,
                      WaveFrameCount(wave) + length * count)) {
    return WaveOutcome::kNoRoom;
  }
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  bool whole = true;
  // Runs count + 1 times, since the first pass renders the selection itself, which the result
  // replaces. With 1000 frames, 200 selected and a count of 3, four passes give 800 frames and a
  // wave of 1600.
  for (std::int32_t pass = 0; whole && pass <= count; ++pass) {
    // Rewinds the cursor, which the pass before has moved through the selection.
    SeekWaveCursor(cursor, 0, 0);
    whole = RenderFrames(cursor, result, progress, Unchanged);
  }
  result.Finish(wave, kResultResize, true);
  return Ended(whole);
}

}  // namespace velto
