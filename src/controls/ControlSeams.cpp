#include "controls/ControlSeams.h"

#include <vector>

#include "controls/updaters/Updater.h"
#include "gui/InputSeams.h"
#include "kernel/text/Format.h"
#include "model/MusicalTime.h"

namespace velto {
namespace {

ControlSeams StandIns() {
  return ControlSeams{
      .icon = [](ControlIcon) -> IconPicture* { return nullptr; },
      .iconNamed = [](const char*) -> IconPicture* { return nullptr; },
      .mouseForm = [](std::int32_t) -> const Picture* { return nullptr; },
      .editLayoutSettings = [](const std::int32_t* const*, std::int32_t) {},
      .warpPointer =
          [](std::int32_t y, std::int32_t x) {
            CursorState.y = static_cast<std::int16_t>(y);
            CursorState.x = static_cast<std::int16_t>(x);
            return true;
          },
      .controllerName = [](std::int32_t number, char* text) { Format("Controller %l", text, number); },
      .lengthField = [](Updater& field, const char* label, std::int32_t* ticks) {
        // The range ends one below kEndless, which keeps that value out of the field.
        InitLongField(field, label, ticks, 1, kEndless - 1);
      },
  };
}

ControlSeams& Current() {
  // Made at the first use, so it is ready whichever function here is called first.
  static ControlSeams seams = StandIns();
  return seams;
}

}  // namespace

ControlSeams& TheControlSeams() { return Current(); }
void InstallControlSeams(const ControlSeams& seams) { Current() = seams; }
void ResetControlSeams() { Current() = StandIns(); }

IconPicture* SkinIcon(ControlIcon which) { return Current().icon(which); }

void EditLayoutSettings(std::initializer_list<const std::int32_t*> settings) {
  const std::vector<const std::int32_t*> list(settings);
  Current().editLayoutSettings(list.data(), static_cast<std::int32_t>(list.size()));
}

}  // namespace velto
