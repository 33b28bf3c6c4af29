/*
 * Packs one change to a project object into a short-lived notice, hands it to the GUI seam, and
 * tests received notices against a set of codes.
 */
#include "model/objects/ObjectNotice.h"

#include "model/objects/ModelSeams.h"

namespace velto {

void NotifyObjectChange(Project* project, FourCC code, FourCC type, void* object) {
  const ObjectNotice notice{project, code, type, object};
  TheModelSeams().gui.deliverNotice(notice);
}

bool IsNoticeCode(const ObjectNotice* notice, std::initializer_list<FourCC> codes) {
  if (notice == nullptr) return false;
  for (const FourCC code : codes) {
    if (notice->code == code) return true;
  }
  return false;
}

}  // namespace velto
