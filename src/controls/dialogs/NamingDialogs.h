#pragma once
// The dialogs that make and name the project's objects.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Program;
struct Sequence;
struct Wave;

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
// Opened with its field at the screen point (y, x) when given (over the
// name in a list), else where dialogs go.
void WaveNameDialog(Wave* wave, std::int32_t y = -1, std::int32_t x = -1);
void ProgramNameDialog(Program* program);

}  // namespace velto
