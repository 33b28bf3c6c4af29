#include "app/RecordTakeOffers.h"

#include "arrange/ArrangeDialogs.h"
#include "arrange/PlayRoom.h"
#include "controls/widgets/ProgressBar.h"
#include "editing/session/EditSession.h"
#include "editing/functions/SequenceLength.h"
#include "editing/session/Snapping.h"
#include "model/Grids.h"
#include "model/Project.h"
#include "plugins/vst/VstEffect.h"
#include "realtime/RecordTakeSeams.h"

namespace velto {
namespace {

constexpr int kOneBeatGrid = 0;

// The arrangement snaps by its own mode only while it is the hosted editor;
// its beat mode snaps to the one-beat grid.
StructureSnap ArrangementSnap() {
  if (!ArrangementHosted()) return {};
  const char mode = TheEditModule().arrangeSnapMode;
  return {.arrangementEditor = true, .mode = mode, .grid = mode == kSnapBeats ? BuiltInGrid(kOneBeatGrid) : nullptr};
}

}  // namespace

void OfferEditingToRecordTake(RecordTakeSeams& seams) {
  seams.structureSnap = ArrangementSnap;
  seams.changeLength = [](Sequence* sequence, Ticks length) { ChangeSequenceLength(sequence, length, kAskHow); };
}

// Escape cannot stop a take half inserted: the rest of it would be lost.
void OfferProgressToRecordTake(RecordTakeSeams& seams) {
  seams.beginProgress = [](const char* text, Ticks from, Ticks to) { BeginProgress(text, from, to, false); };
  seams.showProgress = [](Ticks at) { UpdateProgress(at, nullptr); };
  seams.endProgress = EndProgress;
}

void OfferEffectsToRecordTake(RecordTakeSeams& seams) {
  seams.forgetAutomation = [] { ResetAutomationMemory(CurrentProject()); };
}

void DialogsForRecordTake(RecordTakeSeams& seams) {
  seams.newSequence = NewTakeSequence;
  seams.askLength = AskTakeLength;
}

void PlayRoomForRecordTake(RecordTakeSeams& seams) { seams.newComposition = NewJamComposition; }

}  // namespace velto
