#pragma once
// The pool windows of the project's objects. Each pool returns the object
// chosen with OK, or null. The dialogs that make and name the objects are in
// controls/dialogs/NamingDialogs.h.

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

// Opens the project pool on the current project and makes the chosen one
// current.
void SwitchProject();

}  // namespace velto
