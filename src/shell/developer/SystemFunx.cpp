#include "shell/developer/SystemFunx.h"

#include "controls/menus/MenuRows.h"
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
  const MenuRow rows[] = {
      {"Check data", [] { CheckAllObjects(false); }},
      {"Reorganize", [] { ReorganizeOrShiftTest(); }},
      {"Hard Sys Menu", [] { RunSystemMenu(); }},
      {"test()"},
      {"_test()"},
  };
  PopUpRowsAtMouse("System Funx", rows);
}

}  // namespace velto
