// The player's share of stopping playback: every sounding note gets its
// note-off once, and nothing scheduled for later goes out.
#include "realtime/player/EventDispatch.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/player/PlayerOutlets.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {
namespace {

bool IsPendingNoteOff(const RingEvent& entry) {
  return (entry.type & 0xFF) == kNoteEvent && MidiWordByte(static_cast<std::uint32_t>(entry.data1), 2) == 0;
}

// Audio-clocked MIDI not yet released: note-offs go out now, the rest is dropped.
void FlushScheduledEvents(EventSource source) {
  TickGate().Hold();
  RingEvent entry{};
  while (ScheduledEventRing().Pop(entry)) {
    if (IsPendingNoteOff(entry)) SendRingEvent(entry, source);
  }
  TickGate().Release();
}

}  // namespace

void StopPlayer(EventSource source) {
  SequencerPlayer& player = ThePlayer();
  player.playing.store(0);
  // From the GUI the player is held while its note-offs are flushed; the
  // real-time side stops from inside the player step, where it is alone, and
  // leaves the released stream to the tick.
  const bool fromGui = source == EventSource::User;
  if (fromGui) {
    FlushScheduledEvents(source);
    HoldRealTime(true);
  }
  FlushNoteOffs(source);
  if (fromGui) HoldRealTime(false);
  // Without a running timer nothing reads the stamps but the GUI's own poll.
  if (fromGui && TimerState() != kTimerRunning) {
    ResetPositionStamps();
  } else {
    RequestPositionStampDrop();
  }
  const PlayerId clock = ClockPlayer();
  if (clock != NoPlayerId) SendMidiToPlayer(clock, player.stopWord);
  player.countInTicks.store(0);
  if (AudioEngineState != -1) {
    if (fromGui) kPlayerOutlets.resetAudioEngine();
    AudioEngineState = -1;
  }
}

}  // namespace velto
