#pragma once
// The Song Composer's table of a composition's parts in list order, with
// the latest end of every run of them, so that a view far into a long song
// finds the parts that reach into it without walking every part before it.
//
// The table is made anew from the list whenever the composition or the part
// list stamp (model/base/PartListStamp.h: every relink, length change, free or
// move of a part) moved since it was made; while they stand still it names
// exactly the list's members with their ends. (Every edit that moves a
// listed part's start or end takes it out of the list and puts it back.)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Part;

class SongPartIndex {
 public:
  // The table of `composition` (made anew when it may be stale).
  void Follow(const Composition* composition);
  // The parts in list order.
  std::size_t Count() const { return parts_.size(); }
  Part* At(std::size_t i) const { return parts_[i]; }
  // The first position at or after `from` whose part ends after `time`;
  // Count() when there is none.
  std::size_t NextEndingAfter(std::size_t from, Ticks time) const;
  // Whether the table matches its composition's list: the same members in
  // the same order with the same ends. For tests.
  bool MatchesList() const;

 private:
  std::size_t Search(std::size_t node, std::size_t low, std::size_t high, std::size_t from, Ticks time) const;

  const Composition* composition_ = nullptr;
  std::uint64_t listStamp_ = 0;
  bool made_ = false;
  std::vector<Part*> parts_;
  std::size_t leaves_ = 0;        // a power of two at least the part count
  std::vector<Ticks> latestEnd_;  // a heap-ordered tree: node n covers 2n and 2n+1
};

}  // namespace velto
