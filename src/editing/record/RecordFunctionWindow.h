#pragma once
// The record-function window: the small modal window of Cycled and Stepped
// Record. It shows the position (the place in the cycle or the step), polls
// the recording every 50 ms and offers the record function's options; OK,
// Cancel and Esc close it alike, and what was recorded goes to the
// take-over.
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "editing/record/RecordFunctionSession.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr FourCC kRecordOptionsCode = MakeCode("XTRA");

class RecordFunctionWindow : public Frame {
 public:
  RecordFunctionSession* session = nullptr;
  std::array<Button, 4> buttons;  // Options, OK, Cancel, Help
  Ticks shownPosition = -1;
};

// Runs the window titled `title` over a session from `start` to `end` and
// hands the recording over when it has closed.
void OpenRecordFunctionWindow(const char* title, Ticks start, Ticks end, RecordFunctionHooks& hooks,
                              NoteLengths lengths, bool play);
// The window's event handler: -1 handled, 0 not.
std::int32_t HandleRecordFunctionEvent(Frame& frame);
// The record-function window while one is open, else null.
RecordFunctionWindow* CurrentRecordFunctionWindow();

}  // namespace velto
