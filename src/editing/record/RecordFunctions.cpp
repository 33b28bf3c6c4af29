/*
 * Supplies the hooks and commands of the two record functions that share a session and its window.
 * Cycled Record derives the place of each event from the engine's tick counter, relative to
 * session.reference, and folds it into one pass. Stepped Record ignores when an event was played
 * and uses session.position, which it moves on itself. In both, session.position includes the
 * session's start while positions in the recording count from it, so code that goes from one to
 * the other subtracts or adds Start(). The clear commands work directly on the recording sequence.
 */
#include "editing/record/RecordFunctions.h"

#include <algorithm>

#include "editing/RecordedEvents.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/events/MidiValueTexts.h"
#include "editing/record/RecordFunctionWindow.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/events/MidiRing.h"
#include "kernel/messages/Message.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Holds.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

const Sequence* RecordFunctionGrid() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->grid : nullptr;
}

// The cycle's length; a session exists only for a cycle of some length.
Ticks CycleLength(const RecordFunctionSession& session) { return std::max<Ticks>(session.End() - session.Start(), 1); }

// A place in the recording sequence, folded into its length when it loops.
Ticks FoldIntoRecording(RecordFunctionSession& session, Ticks position) {
  const Ticks length = session.Recording().length;
  if (length > 0 && length < kEndless && position >= length) return position % length;
  return position;
}

// The position inside the playing composition.
Ticks PositionInComposition() {
  const PlayPositions positions = EnginePlayPositions();
  return positions.songPosition - positions.compositionOrigin;
}

bool IsPlayedNoteOn() {
  // Data byte 2 must be above 0, because a MIDI note-on with velocity 0 is a release.
  return CurrentEvent.kind == kMidi && CurrentEvent.subKind == kMidiNote && CurrentEvent.midi.status == 0x90 &&
         CurrentEvent.midi.data2 > 0;
}

void ShowKeyToClear(std::int32_t key) {
  char name[kValueTextSize];
  NoteName(key, name);
  StatusMessage("Note to be deleted : %s (%3i)", name, key);
}

// Recording stops while the key to clear is asked for.
class PausedRecording {
 public:
  explicit PausedRecording(RecordFunctionSession& session) : session_(session) { session_.Pause(); }
  ~PausedRecording() { session_.Resume(); }
  PausedRecording(const PausedRecording&) = delete;
  PausedRecording& operator=(const PausedRecording&) = delete;

 private:
  RecordFunctionSession& session_;
};

// The step position in a bare field at the window.
void AskStepPosition(RecordFunctionSession& session, const Frame& window) {
  // The field edits a copy, so leaving it without OK keeps the step. A position before the
  // session's start becomes the start.
  std::int32_t step = session.position;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), nullptr, &step, kSongPosition);
  const Rect at = window.Bounds();
  RunFramedUpdate(dialog, at.top, at.left, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  session.position = session.Start() + FoldIntoRecording(session, std::max(step - session.Start(), 0));
}

}  // namespace

// ---- Cycled Record

void CycledRecordHooks::Start(RecordFunctionSession& session) {
  const Ticks tickCount = EnginePlayPositions().tickCounter;
  // The reference is the tick count at which the composition stood at the start. With counter
  // 10000, position 4000 and start 3840 it is 9840, so Poll gives 3840 + 160 = 4000 again.
  session.reference = tickCount - (PositionInComposition() - session.Start());
  Poll(session);
}

void CycledRecordHooks::Poll(RecordFunctionSession& session) {
  const Ticks tickCount = EnginePlayPositions().tickCounter;
  session.position =
      session.Start() + static_cast<Ticks>(FloorMod(std::int64_t{tickCount} - session.reference, CycleLength(session)));
}

bool CycledRecordHooks::Accept(RecordFunctionSession& session, Event& event, std::int32_t) {
  const Ticks cycle = CycleLength(session);
  const std::int64_t played = std::int64_t{event.position} - session.reference;
  Ticks p = played < 0 ? 0 : static_cast<Ticks>(played % cycle);
  event.position = p;
  const bool note = event.type == kNoteEvent;
  // Snaps only p; event.position keeps the place as played until the shift has been worked out.
  if (note && EngineRecordQuantiseOn()) SnapToGrid(&p, RecordFunctionGrid(), kSnapNearest);
  // Played at 250 and snapped to 240, the shift is 10, limited to what 16 bits hold. Without
  // quantising p is unchanged and the shift is 0.
  event.quantizeShift = static_cast<std::int16_t>(std::clamp<std::int64_t>(std::int64_t{event.position} - p, -32768, 32767));
  // Snapping can reach the cycle's end: in a cycle of 3840, 3830 snaps to 3840 and folds to 0. The
  // shift was taken before that and stays -10; taken afterwards it would be 3830.
  event.position = FoldIntoRecording(session, p);
  // A note held for a whole pass or longer ends one tick short of it, 3839 in a cycle of 3840, so
  // it does not run into its own repeat.
  if (note && event.length >= static_cast<std::uint32_t>(cycle)) event.length = static_cast<std::uint32_t>(std::max(cycle - 1, 1));
  return true;
}

bool CycledRecordHooks::Options(RecordFunctionSession& session, Frame&) {
  if (IsButtonEvent(static_cast<std::int32_t>(kRecordOptionsCode)) == 0) return false;
  const std::int32_t choice = ChooseFromListAtMouse(nullptr, {"Clear Cycle", "Clear Key"});
  if (choice == 0) ClearCycle(session, -1);
  if (choice == 1) {
    std::int32_t key = -1;
    {
      // Pausing takes the events played so far, so they can be cleared too. The block ends the
      // pause, and recording is armed again before the key's events are removed.
      const PausedRecording paused(session);
      key = AskKeyToClear();
    }
    if (key >= 0) ClearCycle(session, key);
  }
  return true;
}

std::int32_t AskKeyToClear() {
  // Notes played before the question must not count as its answer.
  FlushMidiInput();
  StatusMessage("Play the note to be deleted ...");
  std::int32_t key = -1;
  for (;;) {
    WaitForEvent(true, true, true, true, true);
    if (CurrentEvent.kind == kSystem) {
      UngetEvent();  // the main loop answers a quit
      key = -1;
      break;
    }
    if (IsPlayedNoteOn()) {
      // Each further note replaces the last one, and the wait goes on until a key or a click ends
      // it.
      key = CurrentEvent.midi.data1;
      ShowKeyToClear(key);
      continue;
    }
    if (CurrentEvent.kind == kKeyDown) {
      if (IsKey(kKeyEscape) != 0) key = -1;
      break;
    }
    if (IsClick() != 0) break;
  }
  StatusMessage();
  return key;
}

void ClearCycle(RecordFunctionSession& session, std::int32_t key) {
  // The recording is one pass of the cycle long, so the cycle holds all of it.
  ClearRecordedEvents(session, [key](const Event& event) {
    // Without a key everything goes, controllers included; with key 60 only notes whose data byte
    // 1 is 60 go.
    return key < 0 || (event.type == kNoteEvent && MidiWordByte(event.data, 1) == key);
  });
}

void MoveIntoCycle(Composition& composition) {
  const Ticks inside = [] {
    // The hold covers just the reading and has ended before the transport is told to stop or
    // locate.
    const RealTimeHold hold;
    return PositionInComposition();
  }();
  // The right locator is already outside: with locators at 3840 and 7680, position 7680 goes back
  // to 3840.
  if (inside < composition.leftLocator || inside >= composition.rightLocator) {
    if (EngineIsPlaying()) EngineStopPlay();
    EngineLocateTo(composition.leftLocator);
  }
  composition.cycle = -1;
}

void CycledRecord() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  const Ticks left = composition->leftLocator;
  const Ticks right = composition->rightLocator;
  // A cycle without length has nothing to fold a recording into.
  if (right <= left || right >= kEndless) {
    BriefMessage("The cycle has no length");
    return;
  }
  MoveIntoCycle(*composition);
  CycledRecordHooks hooks;
  OpenRecordFunctionWindow("Cycled Record", left, right, hooks, NoteLengths::Played, true);
}

// ---- Stepped Record

void SteppedRecordHooks::Start(RecordFunctionSession& session) {
  session.position = session.Start();
  session.reference = EnginePlayPositions().tickCounter;
}

bool SteppedRecordHooks::Accept(RecordFunctionSession& session, Event& event, std::int32_t heldCount) {
  // Refused events are freed by the session, so controllers and the like never enter a stepped
  // recording.
  if (event.type != kNoteEvent) return false;
  event.position = FoldIntoRecording(session, session.position - session.Start());
  event.quantizeShift = 0;
  // Zero means the last key of a chord was just released. The notes released before it were stored
  // at the same step, and only now does the step move, for example from 240 to the next grid point
  // at 480.
  if (heldCount == 0) {
    Ticks next = session.position;
    SnapToGrid(&next, RecordFunctionGrid(), kSnapAfter);
    session.position = session.Start() + FoldIntoRecording(session, next - session.Start());
  }
  return true;
}

bool SteppedRecordHooks::Options(RecordFunctionSession& session, Frame& window) {
  if (IsClick() != 0) {
    AskStepPosition(session, window);
    return true;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kRecordOptionsCode)) == 0) return false;
  const std::int32_t choice = ChooseFromListAtMouse(nullptr, {"Clear All", "Clear Position"});
  // Only the recording is emptied; the step position stays where it is.
  if (choice == 0) ClearSequence(&session.Recording());
  if (choice == 1) ClearStepPosition(session);
  return true;
}

void ClearStepPosition(RecordFunctionSession& session) {
  const Ticks step = session.position - session.Start();
  ClearRecordedEvents(session, [step](const Event& event) { return event.position == step; });
}

void SteppedRecord() {
  if (CurrentComposition() == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  SteppedRecordHooks hooks;
  // An endless recording from 0 lets the step move on without folding, and `play` is false because
  // the step, not the transport, sets the time.
  OpenRecordFunctionWindow("Stepped Record", 0, kEndless, hooks, NoteLengths::Grid, false);
}

}  // namespace velto
