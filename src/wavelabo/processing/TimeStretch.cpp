// Time stretch by grains: the range is cut at rising zero crossings into
// grains of about one period of the work frequency, each placed where the
// factor puts its input position, consecutive grains overlapping by their
// sine fades. The grains play at the wave's own rate: the pitch stays.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

enum class Grain { kFirst, kMiddle, kLast };

// The end of the grain that starts at pos: the rising crossing nearest to
// one grain on, else the next one, else the range's end.
std::int32_t GrainEnd(const Wave* wave, std::int32_t pos, std::int32_t g, std::int32_t e0) {
  std::int32_t e = NearestRisingZeroCrossing(wave, pos + g, true);
  if (e <= pos) {
    e = NextRisingZeroCrossing(wave, pos);
    if (e < 0 || e > e0) e = e0;
  }
  return std::min(e, e0);
}

// How a grain fades: over its first `in` frames (not the first grain)
// and its last `out` frames (not the last grain).
struct Fades {
  std::int32_t in = 0;
  std::int32_t out = 0;
};

// The grain [pos, pos + a) of the cursor's range, faded as its state asks,
// added from the result's position on. False when the room for the
// stretched range ran out.
bool AddGrain(const WaveCursor& c, std::int32_t pos, std::int32_t a, Fades fades, Grain& state, std::int32_t room,
              WaveResult& result) {
  const double quarter = std::numbers::pi / 2;
  for (std::int32_t b = 0; b < a; ++b) {
    StereoFrame v = FrameOfCursor(c, pos + b);
    double w = 1.0;
    if (b < fades.in && state != Grain::kFirst) {
      w = std::sin(static_cast<double>(b) / fades.in * quarter);
    } else if (fades.out > 0 && b >= fades.in && b >= a - fades.out && state != Grain::kLast) {
      w = std::cos(static_cast<double>(b - (a - fades.out)) / fades.out * quarter);
      state = Grain::kMiddle;
    }
    if (w != 1.0) v = {static_cast<std::int32_t>(v.left * w), static_cast<std::int32_t>(v.right * w)};
    if (result.Position() >= room || !result.AddStereo(v.left, v.right)) return false;
    result.Next();
  }
  return true;
}

// The overlap with the next grain ends at this grain's end e and begins on
// the rising crossing nearest to e - r inside the grain: the next grain
// starts on a rising crossing too, so both overlap in phase. Overlapping
// by exactly r frames would shift the phase at every grain and with it the
// pitch (by some 3 % at 25 Hz and 25 % ramping).
std::int32_t OverlapBefore(const Wave* wave, std::int32_t pos, std::int32_t e, std::int32_t r) {
  if (r <= 0) return 0;
  const std::int32_t c = NearestRisingZeroCrossing(wave, e - r, false);
  return c > pos && c < e && e - c < e - pos ? e - c : r;
}

}  // namespace

std::int32_t LoopTempo(std::int32_t ticks, std::int32_t frames, std::int32_t rate) {
  if (frames <= 0) return 0;
  const double tempo = rate * 1000.0 * (ticks * 60.0) / (static_cast<double>(frames) * 960.0) + 0.5;
  return static_cast<std::int32_t>(std::clamp(tempo, 0.0, 2147483647.0));
}

std::int32_t StretchFactor(std::int32_t sourceTempo, std::int32_t targetTempo, double pitch) {
  if (targetTempo <= 0) return 10000;
  const double factor = static_cast<double>(sourceTempo) * pitch / targetTempo * 10000.0;
  return static_cast<std::int32_t>(std::clamp(factor, 0.0, 2147483647.0));
}

WaveOutcome RenderTimeStretch(const Wave* wave, const TimeStretchSettings& settings, WaveResult& result,
                              WaveProgress& progress) {
  const WaveOutcome frames = CheckFrames(wave);
  if (frames != WaveOutcome::kDone) return frames;
  if (settings.factor <= 0) return WaveOutcome::kNothingToDo;
  const FrameRange range = SelectionOrWave(wave);
  const std::int32_t s0 = range.start;
  const std::int32_t e0 = range.end;
  const double f = settings.factor / 10000.0;
  // A grain is at most a quarter of the range: a short range is cut into
  // shorter grains and stretched as a longer one is, where a single grain
  // would pass it through unchanged at any factor.
  const std::int32_t g = std::clamp(wave->sampleRate / std::max(settings.workFrequency, 1), 1,
                                     std::max(range.Length() / 4, 1));
  // The stretched range can outgrow its share by one grain at the end (a
  // grain runs on to a crossing): its room is bounded so, and the head and
  // tail of the wave keep theirs for the join.
  const std::int64_t room64 = static_cast<std::int64_t>(std::ceil(range.Length() * f)) + 2 * std::int64_t{g};
  const std::int64_t whole = room64 + WaveFrameCount(wave) - range.Length();
  if (!result.OpenFor(wave, wave->sampleRate, wave->channels, 32, whole)) return WaveOutcome::kNoRoom;
  const auto room = static_cast<std::int32_t>(room64);
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  Grain state = Grain::kFirst;
  std::int32_t pos = s0;
  std::int32_t overlap = 0;  // of the grain before with this one
  int grains = 0;
  bool stopped = false;
  while (pos < e0) {
    ++grains;
    const std::int32_t e = GrainEnd(wave, pos, g, e0);
    if (e >= e0) state = Grain::kLast;
    const std::int32_t a = e - pos;
    const auto r = static_cast<std::int32_t>(static_cast<std::int64_t>(a) * settings.ramping / 100);
    // The fade-in meets the fade-out of the grain before over its overlap.
    const Fades fades{state == Grain::kFirst || overlap == 0 ? r : std::min(overlap, a), OverlapBefore(wave, pos, e, r)};
    const bool fits = AddGrain(cursor, pos - s0, a, fades, state, room, result);
    overlap = fades.out;
    const std::int32_t p = result.Position() - overlap;
    result.Seek(p);
    if (!fits) break;
    stopped = ReportAndCheckStop(progress, p);
    if (stopped || state == Grain::kLast) break;
    const auto next = static_cast<std::int32_t>(std::min<double>(s0 + p / f, 2147483647.0));
    pos = std::max(NearestRisingZeroCrossing(wave, next, false), pos + 1);
  }
  if (grains == 1 && state == Grain::kLast && settings.factor != 10000) {
    // The whole range is one grain: nothing was stretched.
    result.Drop();
    return WaveOutcome::kNoGrains;
  }
  result.Finish(wave, kResultResize, true);
  return stopped ? WaveOutcome::kAborted : WaveOutcome::kDone;
}

}  // namespace velto
