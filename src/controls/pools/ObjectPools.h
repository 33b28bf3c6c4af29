#pragma once
// The pool windows of the project's objects and the dialogs that make and
// name them. Each pool returns the object chosen with OK, or null.
#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Patch;
struct Program;
struct Project;
struct Sequence;
struct Wave;

Sequence* OpenSequencePool(Sequence* current, bool tickColumn);
Composition* OpenCompositionPool(Composition* current, bool tickColumn);
Patch* OpenPatchPool(Patch* current, bool tickColumn);
Program* OpenProgramPool(Program* current, bool tickColumn);
Wave* OpenWavePool(Wave* current, bool tickColumn);
Project* OpenProjectPool(Project* current, bool tickColumn);

// "New Sequence": a named sequence of the current project with a length
// (ticks; 0 or less: one bar of the current beats per bar; -1: no length
// field). Null when cancelled.
Sequence* NewSequenceDialog(const char* name, Ticks length);
// "New Loop-Composition" (P), "New Song-Composition" (A), or for any other
// type "New Composition" asking the type. Null when cancelled.
Composition* NewCompositionDialog(char type);
// "New Program": a named program in the first free slot, or null.
Program* NewProgramDialog();
// "Composition Name", "Sequence Name", "Wave Name" and "Program Name":
// a new name re-sorts the object in its list.
void CompositionNameDialog(Composition* composition);
void EditSequenceName(Sequence* sequence);
void WaveNameDialog(Wave* wave);
void ProgramNameDialog(Program* program);

// Opens the project pool on the current project and makes the chosen one
// current.
void SwitchProject();
// Asks before a new empty project replaces the current one.
void AskNewProject();

}  // namespace velto
