#pragma once
// What the transport tells the take above it, on the GUI thread, when
// recording starts and stops. The take (its questions, undo, progress box
// and the sequence or composition it fills) is the windows' work; the
// engine only records. The stand-ins let the engine record alone: the take
// starts on the project's grid, and what was recorded waits until the next
// start frees it.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct RecordingNotices {
  // Recording starts with the tick counter at `now`: where the take begins.
  Ticks (*takeStart)(Ticks now);
  // Recording stopped; `mode` is the one it had ('R', 'A' or 'S'). `asking`
  // is false when nobody is there to answer (the display went): the take is
  // kept without a question.
  void (*stopped)(std::int32_t mode, bool asking);
};

RecordingNotices& TheRecordingNotices();
void InstallRecordingNotices(const RecordingNotices& notices);
void ResetRecordingNotices();

}  // namespace velto
