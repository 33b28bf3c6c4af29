// Events leaving the player: every played event passes ScheduleEvent, which
// resolves its destination, splits a program's note into its layers, files
// the note-off and sends the event at once (timer-clocked) or into the audio
// clock's rings at the current frame offset (audio-clocked).
#include <algorithm>
#include <array>

#include "model/objects/MidiWords.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/PlayerInternal.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {

using namespace player_detail;

namespace {

// Sends played events on to their destinations. ScheduleEvent settles the player and sorts by
// type: tempo and mute events are dispatched at once, notes get their offsets and go through
// SendNote, split into layers first if the destination is a program, and the rest go straight to
// Send. Under the audio clock Send writes to the rings at unitsDone; otherwise it dispatches, and
// only to MIDI players. Expired note-offs from the wheel take the same path.
void Send(SequencerPlayer& player, PlayerId destination, std::int32_t type, std::uintptr_t data1,
          std::uint32_t data2) {
  if (player.source == EventSource::Audio) {
    WriteOutputRing(AudioClockRings(), player.unitsDone, destination, type, data1, data2, 0);
  } else if (PlayerKindOf(destination) == kMidiPlayerKind) {
    DispatchEvent(player.source, destination, type, data1, data2);
  }
}

// A note-on goes out only when its note-off could be filed: a full
// NoteOffWheel drops the new note instead of leaving it hanging. A note-on
// always lasts at least one tick.
void SendNote(SequencerPlayer& player, PlayerId destination, std::uint32_t word, std::uint32_t length,
              Ticks cutOff) {
  // Velocity 0 marks a note-off, which needs no filing and goes out with length 0.
  const bool noteOn = MidiWordByte(word, 2) != 0;
  if (noteOn) {
    // A length of 96 with a cut-off of 40 lasts 40 ticks; a cut-off of 0 or less still gives 1.
    const std::int64_t lasts = std::max<std::int64_t>(std::min<std::int64_t>(length, cutOff), 1);
    if (!ScheduleNoteOff(player, destination, word, lasts)) {
      CountRealTimeError(kPoolUnderrun);
      return;
    }
  }
  Send(player, destination, kNoteEvent, word, noteOn ? length : 0);
}

// Each layer files its own note-off, so when the pool runs out some layers may sound and others be
// dropped. A destination without a program drops the note.
void SendProgramNote(SequencerPlayer& player, PlayerId destination, std::uint32_t word, std::uint32_t length,
                     Ticks cutOff) {
  const Program* program = ProgramOf(destination);
  if (program == nullptr) return;
  std::array<PlayerId, kMaxProgramLayers> destinations{};
  std::array<int, kMaxProgramLayers> keys{};
  const int layers = ProgramLayers(*program, MidiWordByte(word, 1) & 0x7F, destinations.data(), keys.data());
  for (int layer = 0; layer < layers; ++layer) {
    std::uint32_t layerWord = word;
    SetMidiWordByte(layerWord, 1, static_cast<std::uint8_t>(keys[layer]));
    SendNote(player, destinations[layer], layerWord, length, cutOff);
  }
}

}  // namespace

void ScheduleEvent(SequencerPlayer& player, const Event& event, PlayerId destination, int transpose,
                   int velocityOffset, Ticks cutOff) {
  // Done before the type is looked at, since player mutes and the program test below need the real
  // player.
  if (destination == OwnPlayerId) destination = event.player;
  switch (event.type) {
    case kTempoEvent:
    case kTrackMuteEvent:
      DispatchEvent(player.source, NoPlayerId, event.type, event.data, event.length);
      return;
    case kPlayerMuteEvent:
      DispatchEvent(player.source, destination, event.type, event.data, event.length);
      return;
    case kNoteEvent: {
      // Offsets are applied before the split, so a program picks its layers by the transposed key.
      const std::uint32_t word = ApplyKeyVelocityOffsets(event.data, transpose, velocityOffset);
      if (PlayerKindOf(destination) == kProgramKind) {
        SendProgramNote(player, destination, word, event.length, cutOff);
      } else {
        SendNote(player, destination, word, event.length, cutOff);
      }
      return;
    }
    default:
      Send(player, destination, event.type, EventData1(event), event.length);
  }
}

namespace player_detail {

// The ticks left until the part's end, seen from the current song position, hence to be asked for
// at the moment of sending. With an origin of 1000, a part end of 500 and song position 1460 it is
// 40.
Ticks PartCutOff(const Part* part) {
  if ((part->options & kNotesStopAtPartEnd) == 0 || !HasEnd(part)) return kEndless;
  const PlayerPartState& state = PartState();
  return static_cast<Ticks>(static_cast<std::int64_t>(state.compositionOrigin) + PartEnd(part) - state.songPosition);
}

void PlayMetronomeClick(SequencerPlayer& player) {
  if (const Event* click = MetronomeEvent()) ScheduleEvent(player, *click, OwnPlayerId, 0, 0, kEndless);
}

void SendMidiClock(SequencerPlayer& player) {
  const PlayerId clockPlayer = ClockPlayer();
  if (clockPlayer == NoPlayerId) return;
  const Ticks inQuarter = PartState().songPosition % kTicksPerBeat;
  // The table holds the clock positions within a beat, and the index moves on only after a clock
  // is sent. Positions must therefore come up in table order; PositionPlayer sets the index back
  // to 0.
  if (inQuarter != ClockTableEntry(player.clockIndex)) return;
  if (player.source == EventSource::Audio) {
    WriteOutputRing(AudioClockRings(), player.unitsDone, clockPlayer, kRawMidiType, player.clockWord, 0, 0);
  } else {
    SendMidiToPlayer(clockPlayer, player.clockWord);
  }
  player.clockIndex = (player.clockIndex + 1) % kClockTableSize;
}

}  // namespace player_detail
}  // namespace velto
