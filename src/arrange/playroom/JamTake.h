#pragma once
// A jam take: when a jam recording stops, the composition switches played
// live become one new song composition holding the parts each switch
// played, cut at the next switch, shown in the arrangement editor.
#include "realtime/door/Recording.h"

namespace velto {

struct Composition;

// The take of a jam recording that just stopped, with its "New
// Composition" dialog.
void TakeJamRecording();
// The same without the dialog: the recorded switches go into `target`, a
// new song composition the caller made (null: they are let go).
void TakeJamRecordingInto(Composition* target);
// What becomes of a recording that stopped in `mode`: a MIDI take or a jam
// take when the user can be asked; without anyone to ask a MIDI take is
// kept unasked and anything else recorded is let go. An armed record
// function's events stay for the record function.
void TakeStoppedRecording(EngineRecordMode mode, bool asking);

}  // namespace velto
