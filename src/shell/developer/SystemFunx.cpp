#include "shell/developer/SystemFunx.h"

#include "controls/choosers/Chooser.h"
#include "kernel/messages/Question.h"
#include "model/objects/Reorganise.h"
#include "shell/developer/SystemMenu.h"

namespace velto {

bool SystemFunxEnabled = false;

namespace {

void ReorganizeOrShiftTest() {
  switch (Question({"Reorg", "Shift Test"}, "Quid ?")) {
    case 0: ReorganiseObjects(); break;
    case 1: MoveAllProjectObjects(); break;
    default: break;
  }
}

}  // namespace

void ShowSystemFunx() {
  if (!SystemFunxEnabled) return;
  // "test()" (the frame-timing test) and "_test()" (the hardware module's
  // test hook) do nothing in this program.
  switch (ChooseFromListAtMouse("System Funx", {"Check data", "Reorganize", "Hard Sys Menu", "test()", "_test()"})) {
    case 0: CheckAllObjects(false); break;
    case 1: ReorganizeOrShiftTest(); break;
    case 2: RunSystemMenu(); break;
    default: break;
  }
}

}  // namespace velto
