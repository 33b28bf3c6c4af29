#include "arrange/ArrangeState.h"

#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/songcomposer/SongComposer.h"

namespace velto {

void ForgetArrangeState() {
  TheSongComposer().state = {};
  TheLoopComposer().state = {};
}

}  // namespace velto
