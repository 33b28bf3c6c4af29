#include "controls/ControlBasics.h"

namespace velto {

std::int32_t ClientOriginY(const Iactor& object) {
  const std::int32_t offset = object.isFrame != 0 ? TheIactorSeams().frame.clientOffsetY(object) : 0;
  return object.Bounds().top + offset;
}

std::int32_t ClientOriginX(const Iactor& object) {
  const std::int32_t offset = object.isFrame != 0 ? TheIactorSeams().frame.clientOffsetX(object) : 0;
  return object.Bounds().left + offset;
}

}  // namespace velto
