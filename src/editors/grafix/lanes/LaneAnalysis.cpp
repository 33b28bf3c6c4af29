/*
 * Derives the lanes of the Grafix Editor from the events of a sequence. CollectLaneKeys reduces
 * the events to their different combinations of player, type and number, in order of first
 * appearance. AnalyseLanes first checks whether a present lane still fits a shown event and, if
 * so, changes nothing; otherwise it writes one mask per combination, or one per labelled zone when
 * no event is shown. MoveLane only reorders masks that exist. The lane set belongs to the caller,
 * and its used part runs from firstLane up to, but without, endLane.
 */
#include "editors/grafix/lanes/LaneAnalysis.h"

#include <algorithm>

#include "model/objects/Event.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// Each player's split-map answer, asked once per run of equal players.
class SplitPlayerCache {
 public:
  bool IsSplit(PlayerId player) {
    // Without known_, a first question about player 0 would match the initial player_ and get
    // false without a lookup.
    if (!known_ || player != player_) {
      player_ = player;
      split_ = SplitProgramOf(player) != nullptr;
      known_ = true;
    }
    return split_;
  }

 private:
  PlayerId player_ = 0;
  bool split_ = false;
  bool known_ = false;
};

// A mask number of -1 fits every number of its type and player, while 60 fits only 60.
bool KeyFitsLane(const LaneKey& key, const LaneMask& mask) {
  return mask.eventType != kNoMask && mask.eventType == key.eventType && static_cast<PlayerId>(mask.player) == key.player &&
         (mask.number == -1 || mask.number == key.number);
}

// One lane fitting one key is enough. The end is clamped to no less than the start, so a first
// lane of 5 with an end of 3 gives an empty range and false.
bool LanesStillFit(const LaneSet& lanes, const LaneKeys& keys, std::int32_t n) {
  const std::int32_t first = std::clamp(lanes.firstLane, 0, kLaneMaskCount);
  const std::int32_t end = std::clamp(lanes.endLane, first, kLaneMaskCount);
  for (std::int32_t lane = first; lane < end; ++lane) {
    const LaneMask& mask = lanes.masks[static_cast<std::size_t>(lane)];
    for (std::int32_t i = 0; i < n; ++i) {
      if (KeyFitsLane(keys[static_cast<std::size_t>(i)], mask)) return true;
    }
  }
  return false;
}

// A program of one zone per key: a lane for every labelled zone, in key order.
std::int32_t ZoneLanes(LaneSet& lanes, PlayerId partPlayer) {
  const Program* program = SplitProgramOf(partPlayer);
  if (program == nullptr) return 0;
  std::int32_t n = 0;
  for (std::int32_t key = 0; key < kLaneMaskCount; ++key) {
    const ProgramZone& zone = program->zones[key];
    if (zone.label[0] == '\0') continue;
    // Lanes are filled without gaps: labels on keys 36 and 38 only give lanes 0 and 1.
    MakeLaneMask(lanes.masks[static_cast<std::size_t>(n++)], kNoteEvent, partPlayer, key, -1, zone.defaultLength);
  }
  return n;
}

}  // namespace

// Returns how many keys were written; entries from there on are not touched. The walk ends early
// once kLaneMaskCount keys are found.
std::int32_t CollectLaneKeys(const Sequence* sequence, bool onlyShown, bool numbersForAll, PlayerId partPlayer,
                             LaneKeys& keys) {
  std::int32_t n = 0;
  std::int32_t last = -1;  // events come in runs of one key: it is tried first
  SplitPlayerCache split;
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr && n < kLaneMaskCount;
       e = e->Next()) {
    if (onlyShown && (e->flags & kShown) == 0) continue;
    const PlayerId player = LanePlayerOf(partPlayer, *e);
    // Without numbersForAll, notes get a number only if their player has a split program: there
    // keys 60 and 62 make two lanes, elsewhere both become -1 and share one.
    const bool numbered = e->type != kPitchBendEvent && (numbersForAll || e->type == kControllerEvent ||
                                                         e->type == kParameterEvent || split.IsSplit(player));
    const LaneKey key{player, static_cast<std::uint8_t>(e->type), numbered ? EventNumber(*e) : -1};
    if (last >= 0 && keys[static_cast<std::size_t>(last)] == key) continue;
    const auto found = std::find(keys.begin(), keys.begin() + n, key);
    if (found != keys.begin() + n) {
      last = static_cast<std::int32_t>(found - keys.begin());
      continue;
    }
    last = n;
    keys[static_cast<std::size_t>(n++)] = key;
  }
  return n;
}

bool AnalyseLanes(LaneSet& lanes, bool forced, const Sequence* sequence, PlayerId partPlayer) {
  LaneKeys keys;
  if (!forced) {
    // Numbers are asked for on all types but pitch bend, so that a lane for key 60 alone can be
    // recognised; a lane for all numbers fits them too. With no event shown nothing fits, and the
    // lanes are made anew.
    const std::int32_t all = CollectLaneKeys(sequence, true, true, partPlayer, keys);
    if (LanesStillFit(lanes, keys, all)) return false;
  }
  const std::int32_t n = CollectLaneKeys(sequence, true, false, partPlayer, keys);
  std::int32_t made = n;
  for (std::int32_t i = 0; i < n; ++i) {
    const LaneKey& key = keys[static_cast<std::size_t>(i)];
    MakeLaneMask(lanes.masks[static_cast<std::size_t>(i)], key.eventType, key.player, key.number, -1,
                 kAnalysedNoteLength);
  }
  if (n == 0) made = ZoneLanes(lanes, partPlayer);
  // Overwrites what earlier lanes left behind the new ones.
  for (std::int32_t i = made; i < kLaneMaskCount; ++i) MakeLaneMask(lanes.masks[static_cast<std::size_t>(i)], -1, 0, 0, 0, 0);
  lanes.firstLane = 0;
  // One spare lane follows those made, so 3 give an end of 4; a full set has no room for it, and
  // an empty one shows 8.
  lanes.endLane = made == 0 ? 8 : made == kLaneMaskCount ? kLaneMaskCount : made + 1;
  return true;
}

bool MoveLane(LaneSet& lanes, std::int32_t source, std::int32_t target) {
  const std::int32_t end = std::clamp(lanes.endLane, 0, kLaneMaskCount);
  if (source < 0 || source >= end || target < 0 || target >= end || source == target) return false;
  auto first = lanes.masks.begin();
  // The lanes between move up by one to close the gap: in A B C D, moving 0 to 2 gives B C A D,
  // and the other branch, moving 2 to 0, gives C A B D.
  if (source < target) {
    std::rotate(first + source, first + source + 1, first + target + 1);
  } else {
    std::rotate(first + target, first + source, first + source + 1);
  }
  return true;
}

}  // namespace velto
