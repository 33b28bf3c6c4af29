#pragma once
// Which lanes a sequence wants: every distinct (player, type, number) of
// its events, in the order they first occur, at most 128 of them; lanes
// made from them; and a lane moved to another place.
#include <array>
#include <cstdint>

#include "editors/grafix/lanes/LaneMask.h"

namespace velto {

struct Sequence;

struct LaneKey {
  PlayerId player = 0;
  std::uint8_t eventType = 0;
  std::int32_t number = -1;  // -1 when numbers are not told apart
  bool operator==(const LaneKey&) const = default;
};
using LaneKeys = std::array<LaneKey, kLaneMaskCount>;

// The keys of the sequence's events (only those shown with `onlyShown`),
// the count 0..128. Numbers are told apart for controllers and parameters,
// and for every type but pitch bend when `numbersForAll` or when the player
// is a program of one zone per key.
std::int32_t CollectLaneKeys(const Sequence* sequence, bool onlyShown, bool numbersForAll, PlayerId partPlayer,
                             LaneKeys& keys);

// The lanes of the editor: its masks and the lane range it shows.
struct LaneSet {
  LaneMasks masks;
  std::int32_t firstLane = 0;
  std::int32_t endLane = 1;  // one past the last lane in use
};

// `forced` makes new lanes; without it the lanes stay while one of them
// still shows a key of the shown events. True when the lanes were made anew.
bool AnalyseLanes(LaneSet& lanes, bool forced, const Sequence* sequence, PlayerId partPlayer);

// Takes the mask of lane `source` out and puts it at `target`, the lanes
// between shifting by one. Nothing when either is outside 0..endLane - 1 or
// they are the same lane; true when it moved.
bool MoveLane(LaneSet& lanes, std::int32_t source, std::int32_t target);

}  // namespace velto
