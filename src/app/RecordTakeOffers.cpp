/*
 * Fills two callbacks of the notices record, so that the start and the stop of a recording reach
 * the project's automation memory and the take code through plain function calls.
 */
#include "app/RecordTakeOffers.h"

#include "arrange/playroom/JamTake.h"
#include "editing/take/RecordTake.h"
#include "model/objects/CurrentObjects.h"
#include "plugins/vst/VstEffect.h"
#include "realtime/core/RecordingNotices.h"

namespace velto {

void TakesForRecording(RecordingNotices& notices) {
  notices.takeStart = [](Ticks now) {
    ResetAutomationMemory(CurrentProject());
    return TakeStartAt(now);
  };
  notices.stopped = [](std::int32_t mode, bool asking) {
    TakeStoppedRecording(static_cast<EngineRecordMode>(mode), asking);
  };
}

}  // namespace velto
