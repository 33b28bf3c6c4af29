/*
 * Shuts down the program-wide widgets, one family after another.
 */
#include "controls/widgets/ProgramWidgets.h"

namespace velto {

void DestroyProgramWidgets() {
  DestroyTipWidgets();
  DestroyHelpWidgets();
  DestroyProgressWidgets();
  DestroyStatusBox();
}

}  // namespace velto
