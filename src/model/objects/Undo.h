#pragma once
// The one-level undo of a project. Every editing command first takes a
// snapshot named after itself; Undo exchanges the snapshot with the live
// data, so a second Undo redoes. Full Undo and the edit-session copy bring a
// sequence back to what it was when its editor was entered.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

struct ObjectCensus;
struct Part;
struct Project;
struct Sequence;

inline constexpr FourCC kUndoModule = MakeCode("BASX");
// Undo of an event snapshot whose live event moved, went away or was
// replaced since: nothing changes.
inline constexpr std::int32_t kUndoEventMoved = 3496;
// Events copied into a sequence copy that already has some.
inline constexpr std::int32_t kUndoCopyNotEmpty = 3562;
// The client code of the Structure Frame while it shows a composer.

// Takes the snapshot of a composition, a sequence or an event (told by its
// tag) before a command changes it. Without `add` the previous snapshot is
// dropped first; with it the object joins a snapshot that is empty or of
// the same kind. The text (null: keep) names the command. Nothing while
// AutoUndo is off.
void TakeUndoSnapshot(Project* project, void* object, bool add, const char* text);
void ClearUndo(Project* project);
void Undo(Project* project);
void FullUndo(Project* project);
// "Current undo = %s", or "No current Project".
void ShowCurrentUndo();

// The edit session's copy of a sequence, taken when its editor is entered.
void BeginEditSessionCopy(Project* project, Part* part);
void ClearEditSessionCopy(Project* project);
// Whether the copy has a source whose events differ from it (selection
// flags do not count).
bool EditSessionChanged(Project* project);

// Copies the record and all events of `source` into the empty `target`,
// which then names `source` as what it copies (BASX 3562 when `target`
// has events: nothing is copied).
void CopySequenceRecord(const Sequence* source, Sequence* target);

// ---- what the rest of the model tells the undo
// A composition (ARNG) or sequence (SQNC) of the project goes away: a
// snapshot of that kind is dropped.
void DropUndoHolding(Project* project, FourCC kind);
// A sequence goes away: the snapshot of sequences, the edit-session copy of
// it and a part clipboard playing it are dropped.
void ForgetSequenceInUndo(Sequence* sequence);
// Before the object memory is compacted: snapshots, edit-session copies and
// clipboards of every project.
void DropAllUndoAndClipboards();
// Checks and counts what the undo areas, the clipboards and the sample
// editor's undo hold; 0 when sound, else the fault's number.
int CheckHeldObjects(ObjectCensus& census);

}  // namespace velto
