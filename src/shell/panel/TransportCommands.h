#pragma once
// The Control commands that drive the sequencer from the GUI thread: play,
// stop, record, winding and half or double tempo while a key is held,
// positioning to the marks of the current composition, the locators and
// cues, and the entry boxes for the position and the tempo. They work on
// the current composition and reach the engine only through its transport.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"

namespace velto {

inline constexpr FourCC kTempoSlow = MakeCode("SLOW");
inline constexpr FourCC kTempoFast = MakeCode("FAST");

void StartSequencer();
// With `offerAutoSave` a stop long after the last save offers the auto-save.
void StopSequencer(bool offerAutoSave);
void StopRewind();
void TogglePlayStop();
void TogglePlayStopRewind();
void ToggleRecord();
enum class WindDirection : char { kRewind = 'R', kForward = 'F' };
// Rewinds or forwards while the command's key or a mouse button is held.
void WindWhileHeld(WindDirection direction);
// kTempoSlow or kTempoFast while the command's key or a mouse button is held.
void PlayTempoWhileHeld(FourCC mode);
void AskSongPosition();
// Marks: 0 start, 1 left locator, 2 right locator, 3 the editors' window
// start, 4 the current part, 5 last set, 6 last stop, 7 to 9 cues 1 to 3.
void PositionAt(int mark);
void SetLeftLocator();
void SetRightLocator();
void SetCue(int cue);  // 0..2
void AskTempo();
// The sound chooser over the project's MIDI input player, at the panel's
// MIDI input player element; a new choice resets the old player when the
// settings ask for it.
void ChooseMidiInputPlayer();

// The song position: the player position less where the composition began.
Ticks SongPosition();
// -1 when no winding runs; else the position being wound to, in the scale of
// the player position (the panel and the editors show it meanwhile).
extern Ticks WindPosition;

// What the structure editors show: the first tick of their window and its
// size in beats (winding with Shift steps by the window's size).
extern Ticks EditWindowStart;
extern std::int32_t EditWindowBeats;

// The first and the Shift tempo of a hold at half or double tempo.
struct HeldTempos {
  std::int32_t first;
  std::int32_t shifted;
};
HeldTempos TemposWhileHeld(std::int32_t tempo, FourCC mode);
// The step of one wind round in ticks.
Ticks WindStep(bool large, std::int32_t beatsPerBar, std::int32_t windowBeats);

// The keys of the hold commands are looked up once per run (tests forget them).
void ForgetHeldCommandKeys();

}  // namespace velto
