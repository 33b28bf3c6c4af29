#pragma once
// One small wave output for sounds played beside the audio engine (the
// lessons' recorded sounds): 16-bit mono samples queued to the system's
// default playback device at a given rate.
#include <cstdint>

namespace velto::platform {

// Opens the output; 0 when it is open, else a non-zero error number.
int OpenWaveOutput(int sampleRate);
// Closes it; 0 when done, else a non-zero error number.
int CloseWaveOutput();
bool WaveOutputIsOpen();
// Queues `bytes` bytes of 16-bit mono samples (native byte order) and
// starts playing; false when the output is closed or refuses them.
bool QueueWaveOutput(const void* samples, std::uint32_t bytes);
// True while queued samples have not all been played.
bool WaveOutputBusy();
// Bytes queued and not yet played.
std::uint32_t WaveOutputQueuedBytes();
// Stops at once and drops what is queued.
void ResetWaveOutput();

}  // namespace velto::platform
