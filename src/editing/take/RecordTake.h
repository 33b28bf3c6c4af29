#pragma once
// A MIDI take: when recording stops, the recorded events become events of
// a sequence, in the current part's sequence or in a new part. The engine
// tells the program when (realtime/core/RecordingNotices.h); this runs on the
// GUI thread, asks the user and takes one undo step for the whole take.
#include "model/base/MusicalTime.h"

namespace velto {

struct Project;
struct Sequence;

// Where a take begins when recording starts with the tick counter at
// `now`: on whole bars or the one-beat grid as the arrangement snaps while
// it is shown, else on the project's grid, at or before `now`.
Ticks TakeStartAt(Ticks now);
// The take of a MIDI recording that just stopped, with its questions.
void TakeRecording();
// Nobody is there to answer (the display went): a MIDI take (`midi`) goes
// whole into a new sequence "Recording" in a new part of the current
// composition; anything else recorded is let go.
void KeepTakeUnasked(bool midi);

// The take's dialogs: "New Sequence" for a take that goes into a new part
// (null on Cancel), and "New Length ..." when the take is longer than its
// sequence (false on Cancel).
Sequence* NewTakeSequence(Project* project);
bool AskTakeLength(Sequence* sequence, Ticks* length);

}  // namespace velto
