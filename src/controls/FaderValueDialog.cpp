#include "controls/Fader.h"

namespace velto {

// The value box's number dialog comes with the option dialogs; until then a
// click on the value box leaves the value as it is.
void EditFaderValue(Fader&) {}

}  // namespace velto
