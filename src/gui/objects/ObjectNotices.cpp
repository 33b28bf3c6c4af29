/*
 * Carries an object-change notice to the open frames as a broadcast event whose words hold the
 * notice's address, and lets a handler turn those words back into a pointer.
 */
#include "gui/objects/ObjectNotices.h"

#include <cstdint>

#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/objects/OpenList.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNotice.h"

namespace velto {
namespace {

// The notice's address fills the first two words (low half first).
void CarryNotice(InputEvent& event, const ObjectNotice& notice) {
  const auto address = reinterpret_cast<std::uintptr_t>(&notice);
  event.subKind = kObjectsChanged;
  event.words[0] = static_cast<std::uint32_t>(address);
  event.words[1] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32);
}

void DeliverNotice(const ObjectNotice& notice) {
  // The current event is saved first, because the loop overwrites it for each frame; when that
  // fails, nothing is delivered.
  if (!PushEvent(CurrentEvent)) return;
  ForEachOpenObject([&](Iactor& object) {
    if (object.isFrame == 0 || (object.flags & kTakesNotices) == 0) return;
    // Each frame gets the message fresh: a handler may change CurrentEvent.
    BuildEvent(CurrentEvent, kProgramBroadcast, nullptr, 0);
    CarryNotice(CurrentEvent, notice);
    DispatchToIactor(object);
  });
  PopEvent(CurrentEvent);
}

}  // namespace

const ObjectNotice* CurrentObjectNotice() {
  if (CurrentEvent.kind != kProgramBroadcast || CurrentEvent.subKind != kObjectsChanged) return nullptr;
  // Reverses CarryNotice. The notice itself is not copied into the event, so the pointer is good
  // only as long as the notice given to DeliverNotice lives.
  const std::uint64_t address =
      static_cast<std::uint64_t>(CurrentEvent.words[0]) | static_cast<std::uint64_t>(CurrentEvent.words[1]) << 32;
  return reinterpret_cast<const ObjectNotice*>(static_cast<std::uintptr_t>(address));
}

void NoticesForModel(ModelSeams& seams) { seams.gui.deliverNotice = DeliverNotice; }

}  // namespace velto
