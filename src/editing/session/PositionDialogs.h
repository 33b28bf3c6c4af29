#pragma once
// Dialogs of one position field, shown as bar.beat.tick.
#include "model/base/MusicalTime.h"

namespace velto {

// A dialog of one song position field; false on Cancel.
bool AskPosition(const char* title, Ticks& position);
// A dialog of one length field (bars from 0, at least one tick); false on
// Cancel.
bool AskLength(const char* title, Ticks& length);

}  // namespace velto
