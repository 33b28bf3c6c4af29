#pragma once
// The current objects of the current project, the focus player rule and the
// throttled out-of-memory report. Every accessor gives null (or does
// nothing) without a current project.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct AudioPlugIn;
struct Composition;
struct MidiPlayer;
struct Part;
struct Patch;
struct Program;
struct Sequence;
struct Wave;

Composition* CompositionList();
Composition* CurrentComposition();
// The player is told separately.
void SetCurrentComposition(Composition* composition);
Sequence* SequenceList();
Part* CurrentPart();
// Sets the current part; with `only` it becomes the only selected part of its
// composition; then its player becomes the focus player.
void SetCurrentPart(Part* part, bool only);
Patch* PatchList();
Patch* EditedPatch();
void SetEditedPatch(Patch* patch);
Program* ProgramList();
Program* EditedProgram();
void SetEditedProgram(Program* program);
Wave* WaveList();
AudioPlugIn* PlugInList();
// The name of the project's current MIDI player, or null when it is empty.
const char* CurrentMidiPlayerName();
// Stores the player's index as the project's current MIDI player; returns it.
std::int32_t SetCurrentMidiPlayer(const MidiPlayer* player);
// The project's MIDI input player; with `real` set the Keyboard Mapper reads
// as NoPlayerId. NoPlayerId without a project.
PlayerId MidiInputPlayer(bool real);
void SetMidiInputPlayer(PlayerId player);
// The sound of `player` becomes current and/or the MIDI input player, as the
// settings ask. The flag is not used.
void SetFocusPlayer(PlayerId player, bool flag);
void FocusCurrentPartPlayer();
void MidiInputToFocus();

// "Out of memory", at most once a second.
void ReportOutOfMemory();
// Forgets the last report (tests).
void ResetOutOfMemoryThrottle();

}  // namespace velto
