#pragma once
// What a window may ask of the engine, and what it may read of it: the
// transport, the holds it takes while it changes what the engine plays,
// notes and patches previewed, meters, the output latency. A window
// includes this header and no other of the real-time library, so the
// player, the mixer and the devices can change behind it (the source check
// tests/check_engine_door.sh holds the windows to it).
//
// Every call here is made on the GUI thread.
#include <cstdint>

#include "kernel/Outcome.h"
#include "model/MusicalTime.h"
#include "model/PlayerId.h"
#include "realtime/EventSource.h"

namespace velto {

struct Event;
struct Patch;
struct Sequence;

// ---- transport
// Done when playback started; Failed when it was playing already or there
// is no current composition.
[[nodiscard]] Outcome EngineStartPlay();
void EngineStopPlay();
bool EngineIsPlaying();
void EngineLocateTo(Ticks position);
// The song position the player last published (the play line while
// playing).
Ticks EngineSongPosition();

// ---- holds: taken for as long as the object lives
// The player stands still between two steps.
class RealTimeHold {
 public:
  RealTimeHold();
  ~RealTimeHold();
  RealTimeHold(const RealTimeHold&) = delete;
  RealTimeHold& operator=(const RealTimeHold&) = delete;
};
// The sequence's parts leave the schedule while it is edited and come back
// with fresh cursors when the hold ends, so an edit is heard at once.
class SequenceHold {
 public:
  explicit SequenceHold(Sequence* sequence);
  ~SequenceHold();
  SequenceHold(const SequenceHold&) = delete;
  SequenceHold& operator=(const SequenceHold&) = delete;

 private:
  Sequence* sequence_;
};
// The patch's voices stop and none starts while its wave or settings
// change.
class PatchHold {
 public:
  explicit PatchHold(Patch* patch);
  ~PatchHold();
  PatchHold(const PatchHold&) = delete;
  PatchHold& operator=(const PatchHold&) = delete;

 private:
  Patch* patch_;
};

// ---- previews
// A note on `sound` (a player, patch, program or instrument) starts now and
// sounds until StopNotePreview with the same sound and key; nothing waits
// for the mouse here, the window stops the note when its button comes up.
void StartNotePreview(PlayerId sound, std::int32_t key, std::int32_t velocity);
void StopNotePreview(PlayerId sound, std::int32_t key);
// The event as it stands, sent now through `destination` (OwnPlayerId: the
// event's own player).
void PlayEventNow(const Event& event, PlayerId destination);
// A voice of the patch at `ratio` (1: its own pitch) and `gain`, played
// through the sampler: the voice's number, or -1 when none was free.
std::int32_t StartPatchPreview(Patch* patch, double ratio, double gain);
void StopPatchPreview(std::int32_t voice);
// The frame the previewed voice plays in its wave, -1 once it has ended.
std::int32_t PatchPreviewFrame(std::int32_t voice);

// ---- readings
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
// The output device's latency in milliseconds (0 while none is open).
double OutputLatencyMs();
// The rate the engine renders at.
double EngineSampleRate();

// ---- the MIDI input as it arrives (the Key Editor's echo in its key column)
// Read beside the engine's own reader, which loses nothing by it.
struct PlayedNote {
  std::int32_t key = 0;
  bool on = false;  // a note-on with a velocity above 0
};
// From the newest input on: what arrived before is not given.
void RestartMidiInputEcho();
// The next note that arrived since, into `note` (other messages are passed
// over); false when none is new.
bool NextMidiInputEcho(PlayedNote& note);

}  // namespace velto
