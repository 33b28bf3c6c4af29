// Computes the sounding voices for one render slice: the region of the wave
// they play, level and release, glide, pitch step, interpolation, filter and
// pan, summed into the voice mix buffer of each channel strip.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/sampler/SamplerState.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr std::int32_t kPhaseMask = kPhaseOne - 1;
// Largest frame step after pitch bend: 256 source frames per output frame.
constexpr double kMaxFrameStep = 256.0 * kPhaseOne;
// Level of the largest gain a voice may have (8.0): the products below stay
// inside 64 bits and the strip sums inside 32.
constexpr double kMaxLevel = 8.0 * kUnityLevel;

enum class Interpolation { None, Linear, Cubic };

// The 16-bit sample data of a wave, or nothing playable.
struct WaveView {
  const std::int16_t* samples = nullptr;
  std::int32_t frames = 0;
  int channels = 1;
};

bool ViewOf(const Wave* wave, WaveView& view) {
  if (wave == nullptr || wave->bitsPerSample != 16 || (wave->channels != 1 && wave->channels != 2)) return false;
  view.channels = wave->channels;
  view.frames = std::max(wave->dataSize, 0) / (2 * view.channels);
  view.samples = reinterpret_cast<const std::int16_t*>(wave->Samples());
  return view.frames > 0;
}

// The frames a voice plays in this slice.
struct Region {
  std::int32_t start;
  std::int32_t loopStart;
  std::int32_t end;
  bool HasLoop() const { return loopStart < end; }
};

Region RegionOf(const SamplerVoice& voice, const Patch& patch, const Wave& wave) {
  switch (voice.mode) {
    case kPlaySelectionOnce: return {wave.selectionStart, wave.selectionEnd, wave.selectionEnd};
    case kLoopSelection: return {wave.selectionStart, wave.selectionStart, wave.selectionEnd};
    default: break;
  }
  // Locators that are not set: the first frame for the start, the end of
  // the data for the loop points.
  constexpr FourCC kRegionEnd = MakeCode("END!");
  return {LocatorPosition(&wave, patch.start, kLocatorStart), LocatorPosition(&wave, patch.loopStart, kRegionEnd),
          LocatorPosition(&wave, patch.loopEnd, kRegionEnd)};
}

// Checks the region against the data and puts the voice inside it; false
// when the voice must stop. A loop start before the data begins at frame 0.
bool FitRegion(Region& region, SamplerVoice& voice, std::int32_t frames) {
  if (region.start < 0 || region.start >= region.end || region.end > frames) return false;
  region.loopStart = std::max(region.loopStart, 0);
  if (voice.position < 0) return false;
  if (voice.position >= region.end) {
    if (!region.HasLoop()) return false;
    voice.position = region.loopStart;
    voice.looped = true;
  }
  return true;
}

// The cubic through four neighbouring samples at t (0..1) after x0.
inline std::int32_t CubicValue(float xm1, float x0, float x1, float x2, float t) {
  const float c3 = ((x0 - x1) * 3.0f - xm1 + x2) / 2.0f;
  const float c2 = (2.0f * x1 + xm1) - (5.0f * x0 + x2) / 2.0f;
  const float c1 = (x1 - xm1) / 2.0f;
  return static_cast<std::int32_t>(x0 + ((c3 * t + c2) * t + c1) * t);
}

// Reads samples of one region; every index stays inside [0, end).
template <int Channels>
struct RegionReader {
  const std::int16_t* samples;
  Region region;
  bool loop;

  std::int32_t At(std::int32_t frame, int channel) const { return samples[frame * Channels + channel]; }
  std::int32_t Next(std::int32_t position, int channel) const {
    if (position + 1 < region.end) return At(position + 1, channel);
    return loop ? At(region.loopStart, channel) : 0;
  }
  std::int32_t AfterNext(std::int32_t position, int channel) const {
    if (position + 2 < region.end) return At(position + 2, channel);
    if (!loop) return 0;
    // Modulo the loop's length, so that a loop of one frame stays inside it.
    return At(region.loopStart + (position + 2 - region.end) % (region.end - region.loopStart), channel);
  }
  std::int32_t Previous(std::int32_t position, int channel, bool looped) const {
    if (!looped) return position - 1 < region.start ? 0 : At(position - 1, channel);
    return position - 1 < region.loopStart ? At(region.end - 1, channel) : At(position - 1, channel);
  }

  // Inside: the frame before and the two after `position` are in the region
  // as they are, no wrap or edge to look after; the caller has made sure.
  template <Interpolation Kind, bool Inside>
  std::int32_t Value(std::int32_t position, std::int32_t phase, int channel, bool looped) const {
    const std::int32_t x0 = At(position, channel);
    if constexpr (Kind == Interpolation::None) {
      return x0;
    } else if constexpr (Kind == Interpolation::Linear) {
      // Phase 0 gives x0 from the formula too; outside, it also keeps the
      // read past the region's end from happening.
      if (!Inside && phase == 0) return x0;
      const std::int32_t x1 = Inside ? At(position + 1, channel) : Next(position, channel);
      return x0 + (((x1 - x0) * (phase >> 10)) >> 10);
    } else {
      if (!Inside && phase == 0) return x0;
      const auto xm1 = static_cast<float>(Inside ? At(position - 1, channel) : Previous(position, channel, looped));
      const auto x1 = static_cast<float>(Inside ? At(position + 1, channel) : Next(position, channel));
      const auto x2 = static_cast<float>(Inside ? At(position + 2, channel) : AfterNext(position, channel));
      return CubicValue(xm1, static_cast<float>(x0), x1, x2, static_cast<float>(phase) / static_cast<float>(kPhaseOne));
    }
  }

  // How many frames from (position, phase) on, moving by `step`, read only
  // inside the region: 0 when the next one does not.
  std::int32_t InsideRun(std::int32_t position, std::int32_t phase, std::int32_t step, bool looped,
                         std::int32_t frames) const {
    const std::int32_t lowest = looped ? region.loopStart : region.start;
    if (position - 1 < lowest || position + 2 >= region.end) return 0;
    if (step <= 0) return frames;
    // The last frame of the run still reads at most at end - 3.
    const std::int64_t room = (static_cast<std::int64_t>(region.end - 2 - position) << 20) - phase;
    return static_cast<std::int32_t>(std::min<std::int64_t>((room - 1) / step + 1, frames));
  }
};

// What stays fixed for one voice through one slice.
struct SliceSettings {
  std::int32_t step;          // frame step with pitch bend
  std::int32_t releaseStep;   // 0 unless releasing
  std::int32_t coefficient;   // filter; kFilterOff = none
  std::int32_t leftFactor;    // pan factors, 64 = full
  std::int32_t rightFactor;
};

// The two-pole low-pass of one channel.
std::int32_t Filter(std::int32_t value, std::int32_t& output, std::int32_t& velocity, std::int32_t coefficient) {
  velocity += static_cast<std::int32_t>((static_cast<std::int64_t>(value) - output - velocity) * coefficient >> 12);
  std::int32_t filtered = velocity + output;
  if (filtered > 32767 || filtered < -32768) {
    filtered = std::clamp(filtered, -32768, 32767);
    velocity = filtered - output;
  }
  output = filtered;
  return filtered;
}

std::int32_t Scale(std::int32_t value, std::int32_t level) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * (level >> 4) >> 14);
}

// Scale at one level for many values, in 32-bit steps that the compiler
// computes several at a time: the level's factor split at bit 14 gives
// value x high + (value x low >> 14), which is Scale's value exactly while
// the products stay inside 32 bits. They do for levels up to kMaxLevel
// (high at most 8) and the cubic's values: its weights add up to at most
// 1.25 in size, so 16-bit samples give values below 2^16.
struct HeldScale {
  explicit HeldScale(std::int32_t level) : high((level >> 4) >> 14), low((level >> 4) & 0x3FFF) {}
  std::int32_t operator()(std::int32_t value) const { return value * high + ((value * low) >> 14); }
  std::int32_t high, low;
};

// Where a voice is while its frames are computed.
struct VoiceCursor {
  std::int32_t position;
  std::int32_t phase;
  std::int32_t level;
  bool looped;
  bool sounding = true;
};

// The scaled values of one voice's slice, one row per channel, before the
// filter and the pan: the filter chains of two voices run side by side, which
// the processor overlaps, where one voice's chain alone leaves it waiting.
struct VoiceValues {
  std::int32_t rows[2][kMaxEngineBlockFrames];
  std::int32_t frames = 0;
  int channels = 1;
  SliceSettings slice{};
  std::int32_t* sums = nullptr;
  bool Filtered() const { return slice.coefficient < kFilterOff; }
};

// Computes `count` frames into the rows from `offset` on; stops early when
// the voice ends. Everything the loop changes lives in locals while it runs.
template <int Channels, Interpolation Kind>
std::int32_t RenderRun(const RegionReader<Channels>& reader, const SliceSettings& slice, VoiceCursor& at,
                       VoiceValues& out, std::int32_t offset, std::int32_t count) {
  std::int32_t position = at.position, phase = at.phase, level = at.level;
  bool looped = at.looped, sounding = at.sounding;
  std::int32_t i = 0;
  for (; i < count && sounding; ++i) {
    for (int c = 0; c < Channels; ++c) {
      out.rows[c][offset + i] = Scale(reader.template Value<Kind, false>(position, phase, c, looped), level);
    }
    level -= slice.releaseStep;
    if (level <= 0) sounding = false;
    phase += slice.step;
    position += phase >> 20;
    phase &= kPhaseMask;
    if (position >= reader.region.end) {
      if (reader.loop) {
        position = reader.region.loopStart;
        looped = true;
      } else {
        sounding = false;
      }
    }
  }
  at = VoiceCursor{position, phase, level, looped, sounding};
  return i;
}

// Frames after which a release that takes `step` per frame has brought
// `level` to 0 or below (the last of them still sounds); INT32_MAX when it
// never does.
std::int32_t FramesUntilSilent(std::int32_t level, std::int32_t step) {
  if (level <= 0) return 1;
  if (step <= 0) return INT32_MAX;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(level) + step - 1) / step);
}

// The same frames as RenderRun, with no edge to look after, computed over
// short blocks so that each frame's interpolation stands on its own.
template <int Channels, Interpolation Kind>
std::int32_t RenderInsideRun(const RegionReader<Channels>& reader, const SliceSettings& slice, VoiceCursor& at,
                             VoiceValues& out, std::int32_t offset, std::int32_t count) {
  constexpr std::int32_t kBlock = 64;
  const std::int32_t frames = std::min(count, FramesUntilSilent(at.level, slice.releaseStep));
  std::int32_t position = at.position, phase = at.phase, level = at.level;
  // A held note keeps its level through the slice.
  const bool releasing = slice.releaseStep != 0;
  for (std::int32_t done = 0; done < frames;) {
    const std::int32_t n = std::min(kBlock, frames - done);
    std::int32_t* values[Channels];
    for (int c = 0; c < Channels; ++c) values[c] = out.rows[c] + offset + done;
    if constexpr (Kind == Interpolation::Cubic) {
      // The four neighbours of every frame first, then the arithmetic over
      // whole arrays, which the compiler turns into vector instructions.
      // The samples are gathered as they are and turned into floats in the
      // vector loop, several at a time.
      std::int32_t xm1[Channels][kBlock], x0[Channels][kBlock], x1[Channels][kBlock], x2[Channels][kBlock];
      std::int32_t levels[kBlock];
      // The phase after k steps: its 20 bits come out the same whether they
      // are cut at every step or once at the end (in unsigned arithmetic,
      // whose wrap past 2^32 leaves them alone), so the vector loop counts
      // them itself.
      const auto firstPhase = static_cast<std::uint32_t>(phase);
      const auto phaseStep = static_cast<std::uint32_t>(slice.step);
      // The frame before each one as a full-width index of the data, which
      // the reads take as it is.
      std::ptrdiff_t before = static_cast<std::ptrdiff_t>(position - 1) * Channels;
      for (std::int32_t k = 0; k < n; ++k) {
        const std::int16_t* const around = reader.samples + before;
        for (int c = 0; c < Channels; ++c) {
          xm1[c][k] = around[c];
          x0[c][k] = around[Channels + c];
          x1[c][k] = around[2 * Channels + c];
          x2[c][k] = around[3 * Channels + c];
        }
        if (releasing) levels[k] = level;
        level -= slice.releaseStep;
        phase += slice.step;
        before += static_cast<std::ptrdiff_t>(phase >> 20) * Channels;
        phase &= kPhaseMask;
      }
      position = static_cast<std::int32_t>(before / Channels) + 1;
      for (int c = 0; c < Channels; ++c) {
        for (std::int32_t k = 0; k < n; ++k) {
          values[c][k] = CubicValue(static_cast<float>(xm1[c][k]), static_cast<float>(x0[c][k]),
                                    static_cast<float>(x1[c][k]), static_cast<float>(x2[c][k]),
                                    static_cast<float>((firstPhase + static_cast<std::uint32_t>(k) * phaseStep) &
                                                       static_cast<std::uint32_t>(kPhaseMask)) /
                                        static_cast<float>(kPhaseOne));
        }
        if (releasing) {
          for (std::int32_t k = 0; k < n; ++k) values[c][k] = Scale(values[c][k], levels[k]);
        } else {
          const HeldScale held(level);
          for (std::int32_t k = 0; k < n; ++k) values[c][k] = held(values[c][k]);
        }
      }
    } else {
      for (std::int32_t k = 0; k < n; ++k) {
        for (int c = 0; c < Channels; ++c) {
          values[c][k] = Scale(reader.template Value<Kind, true>(position, phase, c, at.looped), level);
        }
        level -= slice.releaseStep;
        phase += slice.step;
        position += phase >> 20;
        phase &= kPhaseMask;
      }
    }
    done += n;
  }
  at.position = position;
  at.phase = phase;
  at.level = level;
  if (level <= 0) at.sounding = false;
  // Only the last frame can have stepped past the end.
  if (position >= reader.region.end) {
    if (reader.loop) {
      at.position = reader.region.loopStart;
      at.looped = true;
    } else {
      at.sounding = false;
    }
  }
  return frames;
}

// Computes up to `frames` values of the voice into `out`; false when the
// voice ended (its data ran out or its release reached 0). Runs of frames
// that read well inside the region skip the edge checks; the frames near
// an edge or a loop's wrap take the checked path, one at a time.
template <int Channels, Interpolation Kind>
bool RenderFrames(SamplerVoice& voice, const RegionReader<Channels>& reader, const SliceSettings& slice,
                  VoiceValues& out, std::int32_t frames) {
  VoiceCursor at{voice.position, voice.phase, voice.level, voice.looped};
  std::int32_t done = 0;
  while (done < frames && at.sounding) {
    const std::int32_t inside = reader.InsideRun(at.position, at.phase, slice.step, at.looped, frames - done);
    done += inside > 0 ? RenderInsideRun<Channels, Kind>(reader, slice, at, out, done, inside)
                       : RenderRun<Channels, Kind>(reader, slice, at, out, done, 1);
  }
  out.frames = done;
  voice.position = at.position;
  voice.phase = at.phase;
  voice.level = at.level;
  voice.looped = at.looped;
  return at.sounding;
}

template <int Channels>
bool RenderWithReader(SamplerVoice& voice, const WaveView& view, const Region& region, Interpolation kind,
                      const SliceSettings& slice, VoiceValues& out, std::int32_t frames) {
  const RegionReader<Channels> reader{view.samples, region, region.HasLoop()};
  switch (kind) {
    case Interpolation::None: return RenderFrames<Channels, Interpolation::None>(voice, reader, slice, out, frames);
    case Interpolation::Cubic: return RenderFrames<Channels, Interpolation::Cubic>(voice, reader, slice, out, frames);
    default: return RenderFrames<Channels, Interpolation::Linear>(voice, reader, slice, out, frames);
  }
}

Interpolation InterpolationOf(const Patch& patch) {
  const int type = InterpolationType == -1 ? patch.interpolation : InterpolationType;
  if (type == 0) return Interpolation::None;
  if (type == 2) return Interpolation::Cubic;
  return Interpolation::Linear;
}

// Level from gain and volume while the note is held; the release step once
// the voice releases.
void UpdateLevel(SamplerVoice& voice, const Patch& patch, double engineRate) {
  if (!voice.releasing.load(std::memory_order_relaxed)) {
    const double level = voice.gain * FaderGain(patch.volume) * kUnityLevel + 0.5;
    voice.level = static_cast<std::int32_t>(std::clamp(level, 1.0, kMaxLevel));
    return;
  }
  if (voice.releaseStep != 0) return;
  const double releaseFrames = patch.release / 1000.0 * engineRate;
  const double step = releaseFrames >= 1.0 ? voice.level / releaseFrames + 0.5 : voice.level;
  voice.releaseStep = static_cast<std::int32_t>(std::clamp(step, 1.0, static_cast<double>(std::max(voice.level, 1))));
}

// A pitch the patch took while the voice sounds (a fader, a recorded
// controller) is heard on it at once: its step and any glide it is on move
// by the same factor, so the key and the glide keep their share.
void FollowPatchPitch(SamplerVoice& voice, const Patch& patch) {
  const std::uint32_t now = PatchPitchRatio(patch);
  if (now == voice.pitchRatio || now == 0 || voice.pitchRatio == 0) return;
  const double factor = static_cast<double>(now) / voice.pitchRatio;
  voice.pitchRatio = now;
  voice.increment = ClampIncrement(voice.increment * factor);
  if (voice.glideSlope == 0.0f) return;
  voice.glideTarget = ClampIncrement(voice.glideTarget * factor);
  voice.glideSlope = static_cast<float>(voice.glideSlope * factor);
}

void Glide(SamplerVoice& voice, std::int32_t frames) {
  if (voice.glideSlope == 0.0f) return;
  const double moved = voice.increment + static_cast<double>(voice.glideSlope) * frames;
  const bool arrived = voice.glideSlope > 0.0f ? moved >= voice.glideTarget : moved <= voice.glideTarget;
  if (arrived) {
    voice.increment = voice.glideTarget;
    voice.glideSlope = 0.0f;
  } else {
    voice.increment = static_cast<std::int32_t>(moved);
  }
}

std::int32_t FrameStep(const SamplerVoice& voice, const Patch& patch) {
  const double step = voice.increment * static_cast<double>(patch.bendFactor);
  if (!(step > 0.0)) return 0;
  return static_cast<std::int32_t>(std::min(step, kMaxFrameStep));
}

VoiceMixBuffer& StripMix(int strip, std::int32_t frames) {
  VoiceMixBuffer& mix = TheSampler().mix[static_cast<std::size_t>(strip)];
  if (!mix.written) {
    std::memset(mix.sums, 0, 2 * static_cast<std::size_t>(frames) * sizeof(std::int32_t));
    mix.written = true;
  }
  return mix;
}

// Computes one voice's values into `out`; false when it has to be freed.
bool RenderVoice(SamplerVoice& voice, std::int32_t frames, double engineRate, VoiceValues& out) {
  out.frames = 0;
  Patch* patch = voice.patch;
  WaveView view;
  if (patch == nullptr || !ViewOf(patch->wave, view) || patch->output >= kChannelStripCount) return false;
  Region region = RegionOf(voice, *patch, *patch->wave);
  if (!FitRegion(region, voice, view.frames)) return false;

  UpdateLevel(voice, *patch, engineRate);
  FollowPatchPitch(voice, *patch);
  Glide(voice, frames);
  const int pan = std::clamp<int>(patch->pan, -64, 64);
  const SliceSettings slice{FrameStep(voice, *patch),
                            voice.releasing.load(std::memory_order_relaxed) ? voice.releaseStep : 0,
                            FilterCoefficient(patch->filter), pan > 0 ? 64 - pan : 64, pan < 0 ? 64 + pan : 64};
  out.slice = slice;
  out.channels = view.channels;
  out.sums = StripMix(patch->output, frames).sums;
  const Interpolation kind = InterpolationOf(*patch);
  if (view.channels == 2) return RenderWithReader<2>(voice, view, region, kind, slice, out, frames);
  return RenderWithReader<1>(voice, view, region, kind, slice, out, frames);
}

// One channel's filter over its row of values, its state held by the voice,
// and the pan of what it gives into the strip's sums (a stereo voice's left
// channel feeds the left side only, its right channel the right side only).
// The pan runs in the shadow of the filter, whose chain from frame to frame
// leaves the processor waiting otherwise.
struct FilterChain {
  const std::int32_t* row;
  std::int32_t frames;
  std::int32_t coefficient;
  std::int32_t* output;
  std::int32_t* velocity;
  std::int32_t* sums;
  std::int32_t leftFactor;
  std::int32_t rightFactor;
};

FilterChain ChainOf(SamplerVoice& voice, const VoiceValues& values, int channel) {
  const SliceSettings& slice = values.slice;
  const bool mono = values.channels == 1;
  return {values.rows[channel],
          values.frames,
          slice.coefficient,
          &voice.filterOutput[channel],
          &voice.filterVelocity[channel],
          values.sums,
          mono || channel == 0 ? slice.leftFactor : 0,
          mono || channel == 1 ? slice.rightFactor : 0};
}

inline void FilterFrame(const FilterChain& chain, std::int32_t k, std::int32_t& output, std::int32_t& velocity) {
  const std::int32_t value = Filter(chain.row[k], output, velocity, chain.coefficient);
  chain.sums[2 * k] += (value * chain.leftFactor) >> 6;
  chain.sums[2 * k + 1] += (value * chain.rightFactor) >> 6;
}

void RunChain(const FilterChain& chain, std::int32_t from) {
  std::int32_t output = *chain.output, velocity = *chain.velocity;
  for (std::int32_t k = from; k < chain.frames; ++k) FilterFrame(chain, k, output, velocity);
  *chain.output = output;
  *chain.velocity = velocity;
}

// Two chains in one loop over the frames both have, then the rest of the longer.
void RunChains(const FilterChain& a, const FilterChain& b) {
  const std::int32_t common = std::min(a.frames, b.frames);
  std::int32_t outputA = *a.output, velocityA = *a.velocity;
  std::int32_t outputB = *b.output, velocityB = *b.velocity;
  for (std::int32_t k = 0; k < common; ++k) {
    FilterFrame(a, k, outputA, velocityA);
    FilterFrame(b, k, outputB, velocityB);
  }
  *a.output = outputA, *a.velocity = velocityA;
  *b.output = outputB, *b.velocity = velocityB;
  RunChain(a, common);
  RunChain(b, common);
}

// The pan of an unfiltered voice, in short blocks through local copies,
// which the compiler knows the sums cannot overlap, so that it computes
// several frames per instruction.
void PanIntoSums(const VoiceValues& values) {
  constexpr std::int32_t kBlock = 64;
  const std::int32_t leftFactor = values.slice.leftFactor, rightFactor = values.slice.rightFactor;
  for (std::int32_t done = 0; done < values.frames; done += kBlock) {
    const std::int32_t n = std::min(kBlock, values.frames - done);
    std::int32_t left[kBlock], right[kBlock];
    std::memcpy(left, values.rows[0] + done, static_cast<std::size_t>(n) * sizeof(std::int32_t));
    std::memcpy(right, values.rows[values.channels - 1] + done, static_cast<std::size_t>(n) * sizeof(std::int32_t));
    std::int32_t* out = values.sums + 2 * done;
    for (std::int32_t k = 0; k < n; ++k) {
      out[2 * k] += (left[k] * leftFactor) >> 6;
      out[2 * k + 1] += (right[k] * rightFactor) >> 6;
    }
  }
}

// A mono voice keeps both filter states alike.
void MirrorMonoFilter(SamplerVoice& voice, const VoiceValues& values) {
  if (values.channels != 1) return;
  voice.filterOutput[1] = voice.filterOutput[0];
  voice.filterVelocity[1] = voice.filterVelocity[0];
}

// Filters and pans the voices of one slice into their strips' sums. A filtered mono voice waits for
// the next one, so that their two chains run together; a stereo voice pairs
// its own two channels.
class VoiceFinisher {
 public:
  VoiceValues& Next() { return slots_[waiting_ == &slots_[0] ? 1 : 0]; }

  void Finish(SamplerVoice& voice, VoiceValues& values) {
    if (values.frames == 0) return;  // a voice with nothing to play
    if (!values.Filtered()) {
      Done(voice, values);
    } else if (values.channels == 2) {
      RunChains(ChainOf(voice, values, 0), ChainOf(voice, values, 1));
      Done(voice, values);
    } else if (waiting_ == nullptr) {
      waiting_ = &values;
      waitingVoice_ = &voice;
    } else {
      RunChains(ChainOf(*waitingVoice_, *waiting_, 0), ChainOf(voice, values, 0));
      Done(*waitingVoice_, *waiting_);
      Done(voice, values);
      waiting_ = nullptr;
    }
  }

  // Before a voice is freed or the slice ends: the one waiting goes alone.
  void Flush() {
    if (waiting_ == nullptr) return;
    RunChain(ChainOf(*waitingVoice_, *waiting_, 0), 0);
    Done(*waitingVoice_, *waiting_);
    waiting_ = nullptr;
  }

 private:
  // A filtered voice's chains panned it already.
  static void Done(SamplerVoice& voice, const VoiceValues& values) {
    MirrorMonoFilter(voice, values);
    if (!values.Filtered()) PanIntoSums(values);
  }

  VoiceValues slots_[2];
  VoiceValues* waiting_ = nullptr;
  SamplerVoice* waitingVoice_ = nullptr;
};

// Two voices' values: kept outside the real-time thread's stack.
VoiceFinisher& TheVoiceFinisher() {
  static VoiceFinisher finisher;
  return finisher;
}

int ChannelsOf(const SamplerVoice& voice) {
  const Wave* wave = voice.patch != nullptr ? voice.patch->wave : nullptr;
  return wave != nullptr && wave->channels == 2 ? 2 : 1;
}

}  // namespace

void RenderVoices(std::int32_t frames) {
  SamplerState& state = TheSampler();
  for (VoiceMixBuffer& mix : state.mix) mix.written = false;
  state.channelCount = 0;
  frames = std::clamp(frames, 0, kMaxEngineBlockFrames);
  if (CurrentProject() == nullptr || frames == 0 || state.mix[0].sums == nullptr) return;
  const double engineRate = SamplerEngineRate();
  VoiceFinisher& finisher = TheVoiceFinisher();
  for (SamplerVoice* voice = state.activeList; voice != nullptr;) {
    SamplerVoice* next = voice->next;
    // The newest voices keep sounding; older ones beyond the channel limit stop.
    if (state.channelCount >= kVoiceChannelLimit) voice->stopRequested.store(true, std::memory_order_relaxed);
    if (voice->stopRequested.load(std::memory_order_relaxed)) {
      StopVoice(EventSource::Audio, voice);
    } else {
      state.channelCount += ChannelsOf(*voice);
      VoiceValues& values = finisher.Next();
      const bool sounding = RenderVoice(*voice, frames, engineRate, values);
      finisher.Finish(*voice, values);
      if (!sounding) {
        finisher.Flush();  // the voice's own values may be the ones waiting
        StopVoice(EventSource::Audio, voice);
      }
    }
    voice = next;
  }
  finisher.Flush();
}

}  // namespace velto
