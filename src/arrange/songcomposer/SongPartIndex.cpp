#include "arrange/songcomposer/SongPartIndex.h"

#include <algorithm>
#include <limits>

#include "model/objects/Composition.h"
#include "model/base/PartListStamp.h"

namespace velto {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr Ticks kNoEnd = std::numeric_limits<Ticks>::min();

}  // namespace

void SongPartIndex::Follow(const Composition* composition) {
  if (made_ && composition == composition_ && listStamp_ == PartListStamp()) return;
  made_ = true;
  composition_ = composition;
  listStamp_ = PartListStamp();
  parts_.clear();
  for (Part* p = composition != nullptr ? composition->parts : nullptr; p != nullptr; p = p->Next()) {
    parts_.push_back(p);
  }
  leaves_ = 1;
  while (leaves_ < parts_.size()) leaves_ *= 2;
  latestEnd_.assign(2 * leaves_, kNoEnd);
  for (std::size_t i = 0; i < parts_.size(); ++i) latestEnd_[leaves_ + i] = parts_[i]->end;
  for (std::size_t n = leaves_ - 1; n >= 1; --n) latestEnd_[n] = std::max(latestEnd_[2 * n], latestEnd_[2 * n + 1]);
}

std::size_t SongPartIndex::NextEndingAfter(std::size_t from, Ticks time) const {
  if (from >= parts_.size()) return parts_.size();
  // Where the parts are shown they mostly follow one another: the next one
  // is taken without a descent of the tree.
  if (latestEnd_[leaves_ + from] > time) return from;
  const std::size_t found = Search(1, 0, leaves_, from, time);
  return found == kNone ? parts_.size() : found;
}

// Node `node` covers positions [low, high). Only subtrees whose latest end
// lies after `time` are entered, so the search costs the tree's height for
// each part it passes.
std::size_t SongPartIndex::Search(std::size_t node, std::size_t low, std::size_t high, std::size_t from,
                                  Ticks time) const {
  if (high <= from || latestEnd_[node] <= time) return kNone;
  if (high - low == 1) return low;
  const std::size_t middle = low + (high - low) / 2;
  const std::size_t left = Search(2 * node, low, middle, from, time);
  return left != kNone ? left : Search(2 * node + 1, middle, high, from, time);
}

bool SongPartIndex::MatchesList() const {
  std::size_t i = 0;
  for (const Part* p = composition_ != nullptr ? composition_->parts : nullptr; p != nullptr; p = p->Next(), ++i) {
    if (i >= parts_.size() || parts_[i] != p || latestEnd_[leaves_ + i] != p->end) return false;
  }
  return i == parts_.size();
}

}  // namespace velto
