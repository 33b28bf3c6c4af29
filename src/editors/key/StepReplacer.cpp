// The Step Replacer: from the first selected note on, each note-on played
// on the MIDI input gives the current note its key (and velocity), then the
// next shown note becomes current; Tab skips a note unchanged. Any other
// key or a click ends it.
#include <cstdint>

#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "editing/events/EventCommands.h"
#include "editing/sequence/SequenceEditor.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/events/MidiRing.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Holds.h"
#include "shell/frames/MainFrames.h"

namespace velto {
namespace {

// Zero is off and anything else is on, so a run replaces keys and leaves velocities alone unless
// the dialog changes that.
struct StepOptions {
  std::int32_t keys = -1;
  std::int32_t velocities = 0;
};

bool AskStepOptions(StepOptions& options) {
  FramedUpdate dialog;
  InitIntSwitchField(*AddUpdater(dialog), "Keys", &options.keys);
  InitIntSwitchField(*AddUpdater(dialog), "Velocities", &options.velocities);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  return dialog.resultByte == kFramedUpdateOk;
}

Event* FirstShownEvent(Sequence* sequence) {
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if ((e->flags & kShown) != 0) return e;
  }
  return nullptr;
}

// The lane is found from the key the note holds now, so a replaced key must already be written
// when this is called.
void ShowStep(Event* note, int mode) {
  SelectObject(note, mode);
  RedrawLanes(RedrawWhile::kOtherHosted, LaneOfKey(NoteKey(*note)));
  TheKeyEditor().Draw(0);
}

bool IsStepEndingClick() {
  const std::uint32_t kind = CurrentEvent.subKind;
  return kind == kLeftClick || kind == kRightClick || kind == kLeftDoubleClick || kind == kRightDoubleClick;
}

void WaitForButtonsUp() {
  do {
    PollMouse();
  } while (CurrentEvent.mouse.buttons != 0);
}

}  // namespace

// Wraps from the last shown event to the first, so reaching the end of the sequence does not end
// the run: with A and C shown and B hidden between them, A leads to C and C back to A. A lone
// shown note follows itself, and null comes back only when nothing is shown.
Event* NextStepNote(Sequence* sequence, const Event* current) {
  for (Event* e = current != nullptr ? current->Next() : nullptr; e != nullptr; e = e->Next()) {
    if ((e->flags & kShown) != 0) return e;
  }
  return FirstShownEvent(sequence);
}

// The low four bits are the channel, so 0x93 passes like 0x90. A note-on with velocity 0 is MIDI's
// other way of sending a note-off.
bool StepReplacerTakes(std::int32_t status, std::int32_t velocity) {
  return (status & 0xF0) == 0x90 && velocity > 0;
}

void ReplaceStepNote(Event& note, std::int32_t key, std::int32_t velocity, bool keys, bool velocities) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  // The old lane must be asked for while the note still holds its old key: going from 60 to 64
  // redraws lane 67 here and lane 63 after the write.
  RedrawLanes(RedrawWhile::kOtherHosted, LaneOfKey(NoteKey(note)));
  {
    // The hold spans just the byte writes and ends with the block, before the change is marked and
    // the new lane redrawn.
    const SequenceHold hold(sequence);
    if (keys) SetMidiWordByte(note.data, 1, static_cast<std::uint8_t>(key & 0x7F));
    if (velocities) SetMidiWordByte(note.data, 2, VelocityByte(velocity));
  }
  MarkObjectChanged(&note);
  RedrawLanes(RedrawWhile::kOtherHosted, LaneOfKey(NoteKey(note)));
}

void RunStepReplacer() {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr) return;
  Event* current = FirstSelectedEditedEvent();
  if (current == nullptr) current = FirstShownEvent(sequence);
  if (current == nullptr) return;
  SelectShownEvents(sequence, false);
  ShowStep(current, kSelect);
  StepOptions options;
  // Cancelling takes no snapshot, but the first note stays selected in place of the earlier
  // selection.
  if (!AskStepOptions(options)) return;
  // Taken once before the loop, so one snapshot precedes all the replacements of the run.
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Replacer");
  DrawFrameTitleText(StructureFrame(), "Play your MIDI instrument ... (Tab=Advance) ...");
  // Notes played while the dialog was open would otherwise count as the first steps.
  FlushMidiInput();
  for (;;) {
    WaitForEvent(true, true, true, true, true);
    const InputEvent& event = CurrentEvent;
    if (event.kind == kSystem) {
      UngetEvent();  // a request to quit or sleep: the main loop answers it
      break;
    }
    bool advance = false;
    if (event.kind == kKeyDown) {
      if (IsKey(kKeyTab) == 0) break;
      advance = true;
    } else if (event.kind == kMouse) {
      if (!IsStepEndingClick()) continue;
      WaitForButtonsUp();
      break;
    } else if (event.kind == kMidi && event.subKind == static_cast<std::uint32_t>(kMidiNote) &&
               StepReplacerTakes(event.midi.status, event.midi.data2)) {
      ReplaceStepNote(*current, event.midi.data1, event.midi.data2, options.keys != 0, options.velocities != 0);
      advance = true;
    }
    if (!advance) continue;
    // The old note is unselected before current moves on, because current is the only pointer to
    // it here.
    ShowStep(current, kUnselect);
    current = NextStepNote(sequence, current);
    if (current == nullptr) break;
    ShowStep(current, kSelect);
  }
  RedrawLaneHeaders(RedrawWhile::kOtherHosted, -1);
  DrawFrameTitleText(StructureFrame(), nullptr);
}

}  // namespace velto
