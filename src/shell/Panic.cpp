/*
 * Silences the MIDI outputs with controller messages on each port and channel, then resets the
 * audio engine; a hard panic restarts the real-time engine first.
 */
#include "shell/Panic.h"

#include "model/MidiWords.h"
#include "realtime/EventDispatch.h"
#include "realtime/MidiDriver.h"
#include "realtime/RealTimeEngine.h"
#include "realtime/AudioEngine.h"

namespace velto {
namespace {

constexpr std::uint32_t kControlChange = 0xB0;
constexpr std::uint32_t kAllNotesOff = 123;
constexpr std::uint32_t kResetControllers = 121;

}  // namespace

void Panic(std::int32_t hard) {
  // A stopped engine stays stopped, even on a hard panic.
  if (hard != 0 && RealTimeStarted()) {
    StopRealTime(0);
    StartRealTime();
  }
  for (std::int32_t port = 0; port < MidiOutputPortCount; ++port) {
    for (std::uint32_t channel = 0; channel < 16; ++channel) {
      // Channel 2, for example, gives the status 0xB0 | 2 = 0xB2.
      SendShortMidi(port, PackMidiWord(kControlChange | channel, kAllNotesOff, 0, 0));
      SendShortMidi(port, PackMidiWord(kControlChange | channel, kResetControllers, 0, 0));
    }
  }
  ResetAudioEngine();
}

}  // namespace velto
