/*
 * Tests the event first and then hit-tests the object, turning any nonzero hit into -1.
 */
#include "gui/objects/ObjectInputTests.h"

#include "gui/objects/Iactor.h"

namespace velto {

std::int32_t PassesMouseTestOn(MouseTest test, const Iactor& object) {
  if (PassesMouseTest(test) == 0) return 0;
  return HitTest(object, CurrentEvent.mouse.globalY, CurrentEvent.mouse.globalX) != 0 ? -1 : 0;
}

}  // namespace velto
