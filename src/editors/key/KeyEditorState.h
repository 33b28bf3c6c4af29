#pragma once
// What the Key Editor keeps between events apart from its place on screen:
// the drag under way, the view its canvas shows, the longest note last read
// and the drawing's reused buffers. The editor owns it; a new run of the
// program starts with it fresh.
#include <array>
#include <cstdint>
#include <vector>

#include "editing/session/LaneViewShift.h"
#include "editors/key/KeyGeometry.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Sequence;

// The widest canvas the lanes' runs are built for, in pixels.
inline constexpr std::int32_t kKeyRunWidth = 4096;

struct KeyEditorState {
  // The note whose length is being dragged and which edge moves (S, E or I).
  struct LengthDrag {
    Event* note = nullptr;
    char mode = 0;
  };
  // Where a move began: the lane and the position in the part under the mouse.
  struct MoveStart {
    std::int32_t lane = 0;
    Ticks position = 0;
    const Event* anchor = nullptr;
  };
  // The longest note of a sequence and the list's stamps when it was read.
  struct LongestNote {
    const Sequence* sequence = nullptr;
    std::uint64_t list = 0, marks = 0, changed = 0;
    std::int64_t longest = 0;
  };
  // The visible notes of one drawing pass, lane by lane.
  struct LaneNotes {
    std::array<std::vector<const Event*>, kKeyLaneCount> notes;
    std::array<bool, kKeyLaneCount> marked{};
  };

  LengthDrag lengthDrag;
  MoveStart moveStart;
  LaneView drawnView;  // what the canvas shows, for moving its pixels on a scroll step
  LongestNote longestNote;
  LaneNotes laneNotes;                        // reused by each pass
  std::array<std::uint8_t, kKeyRunWidth> run{};  // one lane's runs, reused
};

}  // namespace velto
