#pragma once
// The range MixDown proposes for a composition: a loop composition from 0
// to its longest audible sequence, a song from locator to locator or over
// its selected parts, whose neighbours are muted for as long as the render
// takes.
#include <vector>

#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Part;

struct MixdownRange {
  Ticks start = 0;
  Ticks end = 0;
};

// Only what lies in [start, end) is rendered, and never an endless end.
constexpr bool IsRenderableRange(const MixdownRange& range) {
  return range.start < range.end && range.end < kEndless;
}

// The proposal; `selectedOnly` (a song whose selected parts alone are
// wanted) spans the selected parts, an endless one by the locator range.
MixdownRange ProposeMixdownRange(const Composition& composition, bool selectedOnly);

// While it lives every part that is not selected has its mute count raised
// by one (none when `active` is false); each is lowered again when it goes.
class UnselectedPartsMute {
 public:
  UnselectedPartsMute(Composition& composition, bool active);
  ~UnselectedPartsMute();
  UnselectedPartsMute(const UnselectedPartsMute&) = delete;
  UnselectedPartsMute& operator=(const UnselectedPartsMute&) = delete;

 private:
  std::vector<Part*> muted_;
};

}  // namespace velto
