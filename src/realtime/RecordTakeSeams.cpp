#include "realtime/RecordTakeSeams.h"

#include "model/Composition.h"
#include "model/Project.h"
#include "model/Sequence.h"

namespace velto {
namespace {

StructureSnap NoStructureEditor() { return {}; }
void ForgetNothing() {}
Sequence* PlainNewSequence(Project* project) { return NewSequence(project, "Recording"); }
Composition* PlainNewComposition(Project* project) { return NewComposition(project, kSongComposition, "Jam"); }
bool TakeProposedLength(Sequence*, Ticks*) { return true; }

// Holds the sequence's playing around the bare assignment; the two calls are a pair, so an early
// return between them would leave the hold in place.
void SetLengthHeld(Sequence* sequence, Ticks length) {
  HoldSequencePlay(sequence, true);
  sequence->length = length;
  HoldSequencePlay(sequence, false);
}

void NoProgressBox(const char*, Ticks, Ticks) {}
void NoProgress(Ticks) {}
void NoProgressEnd() {}

RecordTakeSeams RecordTakeStandIns() {
  return {.structureSnap = NoStructureEditor,
          .forgetAutomation = ForgetNothing,
          .newSequence = PlainNewSequence,
          .newComposition = PlainNewComposition,
          .askLength = TakeProposedLength,
          .changeLength = SetLengthHeld,
          .beginProgress = NoProgressBox,
          .showProgress = NoProgress,
          .endProgress = NoProgressEnd};
}

}  // namespace

RecordTakeSeams& TheRecordTakeSeams() {
  static RecordTakeSeams seams = RecordTakeStandIns();
  return seams;
}

void InstallRecordTakeSeams(const RecordTakeSeams& seams) { TheRecordTakeSeams() = seams; }
void ResetRecordTakeSeams() { TheRecordTakeSeams() = RecordTakeStandIns(); }

}  // namespace velto
