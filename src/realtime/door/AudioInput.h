#pragma once
// The audio input as a window records it into a take: its setup, opened
// and closed, what it is, and the frames it captured. (Its level:
// realtime/door/Meters.h.)
#include <cstdint>
#include <vector>

namespace velto {

// The input's setup for the driver type in use (JACK's input ports, the
// capture device of ALSA or SDL with its rate and channels), remembered in
// the settings; true when the user confirmed it.
bool RunAudioInputSetup();
// The input opened with the setup and started; false when it does not run.
// While it runs it captures into a ring of some seconds that the window
// drains with TakeCapturedFrames.
bool OpenAudioInput();
void CloseAudioInput();
bool AudioInputRuns();
std::int32_t AudioInputChannels();
std::int32_t AudioInputRate();
// The input's and the output's latency in frames as their back-ends
// report them (0 for a device that is not started).
std::int32_t AudioInputLatencyFrames();
std::int32_t AudioOutputLatencyFrames();
// From now on what the input captures is kept for TakeCapturedFrames.
void StartCapture();
// Appends what arrived since (at most `room` frames, interleaved 16-bit)
// to `samples`; answers the frames appended.
std::int32_t TakeCapturedFrames(std::vector<std::int16_t>& samples, std::int32_t room);

}  // namespace velto
