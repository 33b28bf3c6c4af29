#pragma once
// What the windows, the edit session and the plug-ins give the engine's
// record take: the arrangement's snapping of the record start, the sequence
// length change that asks how the events follow, the progress box and the
// plug-ins' forgetting of their last automation.

namespace velto {

struct RecordTakeSeams;

void OfferEditingToRecordTake(RecordTakeSeams& seams);
void OfferProgressToRecordTake(RecordTakeSeams& seams);
void OfferEffectsToRecordTake(RecordTakeSeams& seams);
// The arrangement's dialogs a take asks with: its new sequence, its new
// length, a jam take's new song.
void DialogsForRecordTake(RecordTakeSeams& seams);
void PlayRoomForRecordTake(RecordTakeSeams& seams);

}  // namespace velto
