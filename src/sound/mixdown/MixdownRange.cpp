/*
 * Works out the stretch of time to render and, separately, silences unselected parts through a
 * guard object. A loop composition is decided first, so `selectedOnly` has no effect on its range.
 * The guard must be destroyed while its parts still exist, since it keeps plain pointers to them.
 */
#include "sound/mixdown/MixdownRange.h"

#include <algorithm>

#include "model/objects/Composition.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

Ticks LongestAudibleSequence(const Composition& composition) {
  Ticks longest = 0;
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) {
    if (part->sequence == nullptr || IsTrackMuted(&composition, part->track)) continue;
    longest = std::max(longest, part->sequence->length);
  }
  return longest;
}

MixdownRange SelectedPartsRange(const Composition& composition) {
  // Starts inverted: with nothing selected, start stays above end and the empty {0, 0} is
  // returned.
  MixdownRange range{kEndless, 0};
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) {
    if (!part->IsSelected()) continue;
    range.start = std::min(range.start, part->start);
    range.end = std::max(range.end, part->end);
  }
  if (range.start > range.end) return {};
  // An endless part borrows the locators' length: start 1000 with locators 100 and 500 ends at
  // 1400.
  if (range.end > kEndless - 1) range.end = range.start + (composition.rightLocator - composition.leftLocator);
  return range;
}

}  // namespace

MixdownRange ProposeMixdownRange(const Composition& composition, bool selectedOnly) {
  if (composition.type == kLoopComposition) return {0, LongestAudibleSequence(composition)};
  if (selectedOnly) return SelectedPartsRange(composition);
  return {composition.leftLocator, composition.rightLocator};
}

UnselectedPartsMute::UnselectedPartsMute(Composition& composition, bool active) {
  if (!active) return;
  for (Part* part = composition.parts; part != nullptr; part = part->Next()) {
    if (part->IsSelected()) continue;
    SetPartMuteCount(part, PartMuteCount(part) + 1);
    muted_.push_back(part);
  }
}

UnselectedPartsMute::~UnselectedPartsMute() {
  // Goes by the noted parts, not the selection, which may have changed since.
  for (Part* part : muted_) SetPartMuteCount(part, PartMuteCount(part) - 1);
}

}  // namespace velto
