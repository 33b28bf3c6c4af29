#pragma once
// The gain, pan and balance laws of the mixing desk and the buffer steps
// the mix is made of. Every step first looks at the buffers' states, so a
// silent strip costs nothing: it is neither faded nor added anywhere.
#include <cstdint>

#include "model/objects/Project.h"
#include "realtime/core/AudioBuffer.h"

namespace velto {

// A strip's six values: left gain, left pan, right gain, right pan, volume
// and balance; gains and volume are fader values (100/127 is unity).
using StripSettings = MixerStripPad;

// FaderTable entry of a fader value 0 to 1: (index / 100)^2 with index
// truncate(127 v + 0.5); values outside (or NaN) are kept inside.
float FaderValueGain(float value);

// The four gains: left in to left out, left in to right out, right in to
// left out, right in to right out.
struct PanMatrix {
  float ll = 0.0f;
  float lr = 0.0f;
  float rl = 0.0f;
  float rr = 0.0f;
};
PanMatrix ComputePanMatrix(const StripSettings& settings);
// The strip's fader and pan stage over `frames` frames of the pair.
void ApplyStripFader(const StripSettings& settings, AudioBuffer& left, AudioBuffer& right, std::int32_t frames);
// Adds the source pair into the destination pair with a fader gain (negative:
// unity) and a balance (negative: none).
void MixPairWithGainBalance(const AudioBuffer& sourceLeft, const AudioBuffer& sourceRight, std::int32_t frames,
                            AudioBuffer& destinationLeft, AudioBuffer& destinationRight, float gain, float balance);
void AddBuffer(const AudioBuffer& source, AudioBuffer& destination, std::int32_t frames);
void AddBufferScaled(const AudioBuffer& source, AudioBuffer& destination, std::int32_t frames, float gain);

// Zeroes frames x channels samples; a buffer whose data is borrowed is left alone.
void ClearAudioBuffer(AudioBuffer& buffer);
// Samples below SilenceLevel become exact zeros; the peak and the state follow.
void ScanAudioBuffer(AudioBuffer& buffer);
// The sampler's interleaved 32-bit sums into a pair of float buffers.
void ConvertVoiceMix(const std::int32_t* sums, AudioBuffer& left, AudioBuffer& right, std::int32_t frames);
// `frames` frames (within the capacity) of silence, known as such.
void ClearSilentBuffer(AudioBuffer& buffer, std::int32_t frames);
void ClearStereoBuffers(AudioBuffer& left, AudioBuffer& right, std::int32_t frames);
// Channels named by a 32-bit channel mask.
std::int32_t CountDeviceChannels(std::uint32_t mask);

// For the sample editor's display: when `frame` lies before `end`, the
// largest sample at least 0 and the smallest at most 0 of its one or two
// 16-bit samples, and the end flag -1; else 0, 0 and the flag unchanged.
void FramePeakPair(const std::int16_t* frame, const std::int16_t* end, std::int32_t channels, std::int32_t& largest,
                   std::int32_t& smallest, std::int32_t& endFlag);

// ---- the mixing desk (render thread)
// The current project's three sections over the Channels strips into the
// device outputs, cut into slices at the mixing-desk events of the block.
void MixSections(std::int32_t frames);
// One pass over the sections: `channels` and `outputs` are the eight pairs
// of the Channels strips and of the device outputs for this slice.
void RunMixerSections(const StripBuffers* channels, std::int32_t frames, const StripBuffers* outputs);

}  // namespace velto
