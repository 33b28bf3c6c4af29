#pragma once
// The event commands of the sequence editors (cut, copy and paste through
// the event clipboard, deleting the selection, inserting or deleting time)
// and the selection commands of every structure editor.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Part;
struct Sequence;

void CutEvents();
void CopyEvents();
void PasteEvents();
void DeleteSelectedEvents();

// Modes: kSelect (-1) "Select All", kToggleSelection (126) "Select
// Invert", kUnselect (0) "Select None".
void SelectAll(int mode);
void LogicalSelect();
// With `on` every shown event selected and every other one unselected;
// without, every event unselected.
void SelectShownEvents(Sequence* sequence, bool on);

// Moves the events that pass the edit filter at or after `from` (ticks in
// the sequence, never below 0) later by `amount` (insert) or earlier by
// `amount`, freeing those that land before `from` (delete). An event moved
// to or past the sequence's end makes the sequence endless.
void ShiftTimeInSequence(Sequence* sequence, Ticks from, Ticks amount, bool deleting);
// The delete-time (10) and insert-time (11) mouse tools: a span dragged to
// the right from the mouse at y with the given height.
inline constexpr std::int32_t kDeleteTimeTool = 10;
inline constexpr std::int32_t kInsertTimeTool = 11;
void InsertDeleteTimeByDrag(std::int32_t tool, std::int32_t y, std::int32_t height);
// The same once the span [left, right) is known (song positions, snapped).
void InsertDeleteTime(std::int32_t tool, Ticks left, Ticks right);

// "Select All", "Select Invert", "Select None" and "Select Logically".
void InstallSelectionUserFuncActions();

}  // namespace velto
