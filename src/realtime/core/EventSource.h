#pragma once
// Who performs a real-time operation. Every dispatch, ring write, record and
// mailbox operation of the engine takes one and uses the queue of that thread.
#include "kernel/bytes/FourCC.h"

namespace velto {

enum class EventSource : FourCC {
  User = MakeCode("USER"),   // the GUI thread
  Timer = MakeCode("TIMR"),  // the timer thread
  Audio = MakeCode("ADIO"),  // the audio render
  None = 0,
};

}  // namespace velto
