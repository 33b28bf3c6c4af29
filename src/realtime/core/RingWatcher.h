#pragma once
// A second reader of a FixedRing that never takes anything away from the
// ring's own reader: it keeps a position of its own, starting at the ring's
// present write position, and reads only records the writer has passed
// (published with release, read with acquire).
//
// The writer may come round again to records the watcher has not read yet
// (the ring's own reader lets it); when the watcher has fallen behind by
// half the ring or more it skips to the present, so it never reads a slot
// the writer is about to fill again.
#include <cstdint>

#include "realtime/core/FixedRing.h"

namespace velto {

template <class T>
class RingWatcher {
 public:
  explicit RingWatcher(const FixedRing<T>& ring) : ring_(&ring) { SkipToPresent(); }

  // Forgets everything unread (after the watcher has waited a while).
  void SkipToPresent() { position_ = ring_->IsAttached() ? ring_->WritePosition() : 0; }

  // The next record into `item`; false when none is new.
  bool Next(T& item) {
    if (!ring_->IsAttached()) return false;
    const std::uint32_t write = ring_->WritePosition();
    if (position_ == write) return false;
    if (ring_->Distance(position_, write) >= ring_->Capacity() / 2) {
      position_ = write;
      return false;
    }
    item = ring_->At(position_);
    position_ = ring_->Following(position_);
    return true;
  }

 private:
  const FixedRing<T>* ring_;
  std::uint32_t position_ = 0;
};

}  // namespace velto
