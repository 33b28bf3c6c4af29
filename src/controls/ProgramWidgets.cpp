/*
 * Takes down the shared widgets, which here means the status box.
 */
#include "controls/ProgramWidgets.h"

namespace velto {

void DestroyProgramWidgets() {
  DestroyStatusBox();
}

}  // namespace velto
