#include "controls/ControlSeams.h"

#include <vector>

#include "controls/updaters/Updater.h"
#include "kernel/text/Format.h"
#include "model/base/MusicalTime.h"

namespace velto {
namespace {

ControlSeams StandIns() {
  return ControlSeams{
      .editLayoutSettings = [](const std::int32_t* const*, std::int32_t) {},
      .controllerName = [](std::int32_t number, char* text) { Format("Controller %l", text, number); },
      .lengthField = [](Updater& field, const char* label, std::int32_t* ticks) {
        InitLongField(field, label, ticks, 1, kEndless - 1);
      },
  };
}

ControlSeams& Current() {
  static ControlSeams seams = StandIns();
  return seams;
}

}  // namespace

ControlSeams& TheControlSeams() { return Current(); }
void InstallControlSeams(const ControlSeams& seams) { Current() = seams; }
void ResetControlSeams() { Current() = StandIns(); }

void EditLayoutSettings(std::initializer_list<const std::int32_t*> settings) {
  const std::vector<const std::int32_t*> list(settings);
  Current().editLayoutSettings(list.data(), static_cast<std::int32_t>(list.size()));
}

}  // namespace velto
