/*
 * Holds one replaceable table of functions for the controls, with simple defaults until
 * InstallControlSeams copies in another; ResetControlSeams brings the defaults back.
 */
#include "controls/ControlSeams.h"

#include "controls/updaters/Updater.h"
#include "kernel/text/Format.h"
#include "model/base/MusicalTime.h"

namespace velto {
namespace {

ControlSeams StandIns() {
  return ControlSeams{
      .controllerName = [](std::int32_t number, char* text) { Format("Controller %l", text, number); },
      .lengthField = [](Updater& field, const char* label, std::int32_t* ticks) {
        InitLongField(field, label, ticks, 1, kEndless - 1);
      },
  };
}

ControlSeams& Current() {
  // Built at the first call, so even use during static initialisation finds a filled table.
  static ControlSeams seams = StandIns();
  return seams;
}

}  // namespace

ControlSeams& TheControlSeams() { return Current(); }
void InstallControlSeams(const ControlSeams& seams) { Current() = seams; }
void ResetControlSeams() { Current() = StandIns(); }

}  // namespace velto
