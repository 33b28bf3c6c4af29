#pragma once
// The frame every Sequence-menu function runs in: the sequences of the
// selected parts of the working composition, each once (done flags), one
// undo snapshot named after the command, the events that pass the edit
// filter and the function's own condition, taken out and put back in time
// order under the player's hold, and a lane redraw at the end.
#include <cstdint>
#include <functional>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "realtime/door/Holds.h"  // SequenceHold

namespace velto {

class FramedUpdate;
struct Composition;
struct Event;
struct Part;
struct Sequence;

// Sequence flag: the running function has processed the sequence.
inline constexpr std::uint16_t kSequenceDone = 0x04;
// FUNC 654: CutMarkedEvents was given a target that holds events.
inline constexpr FourCC kFunctionModule = MakeCode("FUNC");
inline constexpr std::int32_t kCutTargetNotEmpty = 654;
// Below this many events a cut shows no progress.
inline constexpr std::int32_t kCutProgressFrom = 100;

// The hooks of the module FUNC: nothing to reserve, nothing to register.
Outcome InitSequenceFunctionsModule(FourCC phase);
void ExitSequenceFunctionsModule();

using EventCondition = std::function<bool(const Event&)>;
using EventChange = std::function<void(Event&)>;
// Changes a held event before it goes back; false frees it instead.
using HeldEventChange = std::function<bool(Event&)>;

void ClearSequenceDoneFlags();
bool SequenceDone(const Sequence* sequence);
void SetSequenceDone(Sequence* sequence);

// True when the event passes every switch of the edit filter that is on.
bool PassesEditFilter(const Event& event);
// A note that passes the edit filter: what the note functions work on.
bool IsTargetedNote(const Event& event);

// Unlinks the events that pass the edit filter, appending them in their
// order to the empty `target` or freeing them without one. Their number;
// 0 and FUNC 654 when the target holds events.
std::int32_t CutMarkedEvents(Sequence* sequence, Sequence* target);

// Cuts exactly the marked events, the filter's other switches off for the
// cut and as they were afterwards.
std::int32_t CutOnlyMarkedEvents(Sequence* sequence, Sequence* target);
// An empty, endless sequence record linked nowhere, for one pass.
Sequence HoldingSequence();

// Marks the events that pass the filter and the condition (the others lose
// the mark) and moves exactly those into the empty holding sequence, the
// filter's switches as they were afterwards. Their number.
std::int32_t CutConcernedEvents(Sequence* sequence, const EventCondition& concerns, Sequence& holding);
// Puts the events of the holding sequence back in order under the hold,
// each hinted with the one put back before it (a hint after the event
// searches from the head). A progress frame with a title; none without.
void ReinsertHeldEvents(Sequence* sequence, Sequence& holding, const HeldEventChange& change,
                        const char* progressTitle, std::int32_t count);

// The move pass: the concerned events are taken out, changed and put back
// in time order under the hold, with a progress frame titled `title`.
void MovePass(Sequence* sequence, const EventCondition& concerns, const EventChange& change, const char* title);
// The in-place pass: the concerned events are changed where they stand,
// under the hold, so that a playing engine never sees a half-made change.
// `reorder` puts equal-position runs back in order afterwards (for changes
// of type or key).
void InPlacePass(Sequence* sequence, const EventCondition& concerns, const EventChange& change, bool reorder);
// Sorts each run of events at one position back into (type, key) order in
// place; the list links stay, only runs that are out of order change.
void ReorderEqualPositions(Sequence* sequence);
// The same under the player's hold, for a function that changed keys in
// place over a while and restores the order once at its end.
void RestoreEventOrder(Sequence* sequence);

// One sequence of the run and the first selected part that plays it.
using SequencePass = std::function<void(Sequence* sequence, const Part& part)>;
// Done flags cleared, then `visit` for every selected part of the working
// composition whose sequence is not done yet, in part-list order; the
// sequence is marked done after the visit. A visit answering false ends
// the walk (its sequence stays not done).
void ForEachSelectedSequence(const std::function<bool(Sequence* sequence, Part& part)>& visit);
// Steps 2 to 5 of the frame: undo cleared, done flags cleared, every
// selected part's sequence once (snapshot, pass, done), then the lanes of
// the sequence editors redrawn when `redraw` is set.
void RunSequenceFunction(const SequencePass& pass, bool redraw = true);
// What a checked pass tells the frame: the sequence is done; it was
// skipped (not marked done); or the whole command stops here.
enum class PassOutcome { Done, Skipped, Stop };
using CheckedSequencePass = std::function<PassOutcome(Sequence* sequence, const Part& part)>;
// The frame as above with a pass that may skip a sequence or stop the run.
void RunCheckedSequenceFunction(const CheckedSequencePass& pass, bool redraw = true);
// Step 1: runs the function's option dialog titled with the command's row
// name, its help key the group and row; true after OK.
bool RunFunctionOptions(FramedUpdate& dialog);
// The undo text of the command running: its row name.
const char* FunctionUndoText();

// Undo, done flags and parts through the working composition (without one
// every call does nothing).
Composition* WorkingComposition();

}  // namespace velto
