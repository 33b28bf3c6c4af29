#pragma once
// The lessons' own sound output: one buffer of 16-bit mono samples at a
// time on the system's wave output, beside the real-time engine.
#include <cstdint>

namespace velto {

// Opens the output for the rate; false when it did not open, after HARD
// 3371 "Couldn't open audio (%i)" went to the log (the lesson says once
// that it plays without sound, rather than stopping on a box).
bool OpenLessonAudio(std::int32_t sampleRate);
// Closes it; a failure reports HARD 3380 "Couldn't close audio (%i)". The
// playing flag becomes 0.
void CloseLessonAudio();
// Starts one buffer of `bytes` bytes; nothing for 0 or less. A buffer still
// playing is stopped first. "Couldn't play WAV" when it cannot start.
void PlayWavBuffer(const void* samples, std::int32_t bytes);
// Stops the buffer that was started, at once.
void StopWavPlayback();
// -1 from a started buffer until it is stopped or the output is closed.
std::int32_t LessonAudioPlaying();
// True while a started buffer has not finished playing.
bool LessonAudioBusy();

}  // namespace velto
