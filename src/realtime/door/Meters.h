#pragma once
// What the meters show and what they are delayed by: the desk's strips, the
// audio input, the Synth Rack's slots, the output's latency and the share
// of a block the render takes.
#include <cstdint>

namespace velto {

struct StereoLevel {
  float left = 0.0f;
  float right = 0.0f;
};
// The mixing desk's eight strip meters show the section the window chose
// (0 Channels, 1 Aux-Groups, 2 Outputs).
void ShowMeterSection(std::int32_t section);
// What a strip's meter shows now, delayed by the output latency so it
// matches what is heard.
StereoLevel ReadStripLevel(std::int32_t strip);
StereoLevel ReadInputLevel();
// What a rack slot's meter shows now (slots 0..4), delayed by the output
// device's latency.
StereoLevel ReadSynthRackLevel(std::int32_t slot);

// The output device's latency in milliseconds (0 while none is open).
double OutputLatencyMs();
// The output device's latency in frames and the rate it was set up with, as
// its record holds them.
struct OutputTiming {
  std::uint32_t latencyFrames = 0;
  std::int32_t sampleRate = 0;
};
OutputTiming ReadOutputTiming();
// The share of a block's time the last render took (0 to 1 and above).
double EngineRenderLoad();

}  // namespace velto
