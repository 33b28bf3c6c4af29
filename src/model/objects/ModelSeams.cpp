#include "model/objects/ModelSeams.h"

#include "kernel/messages/Log.h"
#include "kernel/text/Text.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

void Nothing() {}
void NothingWith(bool) {}
bool No() { return false; }
bool Yes() { return true; }
void NoPoolCounts(std::int32_t* events, std::int32_t* sysex) {
  *events = 0;
  *sysex = 0;
}
void NothingForPart(Part*) {}

// Without an engine a sequence hold only counts; its release recomputes the
// restart cursors of the parts as the engine's would.
void CountSequenceHold(Sequence* sequence, bool on) {
  // Holds nest: a release that brings the count from 2 to 1 returns early, and the cursors are
  // recomputed when it reaches 0. A release without a matching hold leaves the count at 0 but
  // still recomputes them.
  if (on) {
    ++sequence->holdCount;
    return;
  }
  if (sequence->holdCount > 0) --sequence->holdCount;
  if (sequence->holdCount != 0) return;
  for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) UpdatePartCursor(part);
}
// Unlike the sequence hold, reaching 0 here triggers no further work.
void CountPartHold(Part* part, bool on) {
  if (on) {
    ++part->holdCount;
  } else if (part->holdCount > 0) {
    --part->holdCount;
  }
}
// Both locators snap down to a whole beat; then the cursors follow them.
void SetCycleFromLocators(Composition* composition) {
  composition->leftLocator -= WrapTicks(composition->leftLocator, kTicksPerBeat);
  composition->rightLocator -= WrapTicks(composition->rightLocator, kTicksPerBeat);
  RecomputeCompositionCursors(composition);
}

void NoBroadcast(FourCC, FourCC) {}
void NoTextWindow(const char*, const char*) {}
// The pointer is cast without a check, so the object must start with an ObjectHeader. The flag is
// ORed in, leaving the other flags as they were.
void MarkChangedFlag(void* object) {
  static_cast<ObjectHeader*>(object)->flags |= kChanged;
  StampChangedMark(static_cast<ObjectHeader*>(object));
}
void NoLaneRedraw(RedrawWhile, int) {}
void NoEditorRedraw(RedrawWhile) {}
Part** NoEditSessionPart() { return nullptr; }

void NoNotice(const ObjectNotice&) {}
FourCC NoClient() { return 0; }
void NoFilter(bool) {}
int FirstTrack() { return 0; }

int FourBeats() { return 4; }

ModelSeams StandIns() {
  ModelSeams hooks{};
  hooks.realTime = {.isPlaying = No,
                    .isRecording = No,
                    .stopPlayback = Nothing,
                    .dropRecording = Nothing,
                    .resetAudioEngine = Nothing,
                    .waitSysexOutput = Nothing,
                    .poolsEnabled = Yes,
                    .setPoolsEnabled = NothingWith,
                    .releasePools = Nothing,
                    .poolCounts = NoPoolCounts,
                    .blockMidiInput = NothingWith,
                    .locateToZero = Nothing,
                    .holdRealTime = NothingWith,
                    .holdPart = CountPartHold,
                    .holdSequence = CountSequenceHold,
                    .schedulePart = NothingForPart,
                    .releaseKeyMapPart = DetachKeyMapPart,
                    .unschedulePart = NothingForPart,
                    .setCycle = SetCycleFromLocators,
                    .holdRender = NothingWith};
  hooks.gui = {.broadcast = NoBroadcast,
               .textWindow = NoTextWindow,
               .markObjectChanged = MarkChangedFlag,
               .redrawLanes = NoLaneRedraw,
               .redrawEditor = NoEditorRedraw,
               .editSessionPart = NoEditSessionPart,
               .closePlugInEditor = Nothing,
               .discardWaveLaboUndo = Nothing,
               .cancelCompositionSwitch = Nothing,
               .deliverNotice = NoNotice,
               .structureFrameClient = NoClient,
               .recomputeEventFlags = Nothing,
               .setOnlySelected = NoFilter,
               .loopComposerTrack = FirstTrack};
  hooks.shell = {.currentBeatsPerBar = FourBeats,
                 .autoCreateNames = No};
  return hooks;
}

// Built on first use, which lets code that runs during static initialisation fetch the seams too.
ModelSeams& Storage() {
  static ModelSeams seams = StandIns();
  return seams;
}

}  // namespace

PlayerPartState& ThePlayerPartState() {
  static PlayerPartState state;
  return state;
}

ModelSeams& TheModelSeams() { return Storage(); }

void InstallModelSeams(const ModelSeams& seams) { Storage() = seams; }

void ResetModelSeams() {
  Storage() = StandIns();
  // Otherwise the next test would start with pointers to parts or compositions of the previous
  // one.
  ThePlayerPartState() = PlayerPartState{};
}

}  // namespace velto
