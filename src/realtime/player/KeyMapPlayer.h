#pragma once
// The key map played live. A note addressed to the KeyMap Player presses or
// releases one of the 128 keys of the project's keyboard map: a Chordal key
// sounds its whole sequence at once while held, a Gate Play key plays it
// from a quantized start while held, a Triggered key plays from one press to
// the next. Gate Play and Triggered keys play only while the song plays.
//
// Threads: the render thread (or the timer thread when audio is off) calls
// KeyboardMapperMidiInput inside the player's gate, so it never meets a
// change the GUI makes under HoldRealTime; the GUI thread calls the same
// functions with source User, and they take that hold themselves. Nothing
// here allocates or waits on the real-time side.
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

namespace velto {

struct Sequence;

inline constexpr std::uint8_t kChordalMode = 'C';
inline constexpr std::uint8_t kGatePlayMode = 'G';
inline constexpr std::uint8_t kTriggeredMode = 'T';
inline constexpr int kKeyMapQuantizeCount = 9;  // "Free" .. "Next bar"
// A Chordal key remembers at most this many sounding notes for its release.
inline constexpr int kChordNotesRemembered = 64;

// A key's start quantization is kept in the part's shift field; values
// outside 0..8 count as 0 ("Free").
int KeyMapQuantize(const Part* part);
void SetKeyMapQuantize(Part* part, int quantize);
// The start offset of a quantization at song position `position` (a bar is
// 3840 ticks here); "Next" on a grid point waits a whole unit, "Nearest"
// may lie in the past.
Ticks KeyMapStartOffset(int quantize, Ticks position);

// The engine's hook for events dispatched to the KeyMap Player: a note
// presses (velocity above 0) or releases its key; anything else is ignored.
void KeyboardMapperMidiInput(EventSource source, PlayerId destination, std::int32_t type, std::uint32_t word1,
                             std::uint32_t word2);
void TriggerKeyMap(EventSource source, Part* part, int velocity);
// Ends what the key sounds: a Chordal key's notes end, a scheduled Gate
// Play or Triggered part leaves the wheel.
void StopKeyMap(EventSource source, Part* part);
// GUI: the key lets go of its sequence (stopping it) and takes `sequence`
// (null: none) playing through `player`, all under the hold.
void AssignKeyMapSequence(Part* part, Sequence* sequence, PlayerId player);
// How many notes a Chordal key is sounding now (tests).
int SoundingChordNotes(const Part* part);
// The player's start: no Chordal key sounds (its notes were ended with
// everything else the player had under way).
void ForgetSoundingChords();

}  // namespace velto
