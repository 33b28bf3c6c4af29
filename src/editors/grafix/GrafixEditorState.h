#pragma once
// What the Grafix Editor keeps between events apart from its lanes and its
// place on screen: the move under way and the drawing's reused buffers. The
// editor owns it; a new run of the program starts with it fresh.
#include <cstdint>
#include <vector>

#include "editors/grafix/lanes/LaneColumns.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Event;

struct GrafixEditorState {
  // An event of a lane the window shows, with its song time.
  struct LaneEvent {
    const Event* event;
    std::int64_t time;
  };
  // The event the mouse took for a move and the part time it was pressed at.
  const Event* dragAnchor = nullptr;
  Ticks dragFrom = 0;
  std::vector<LaneEvent> laneEvents;  // reused by each lane drawn
  LaneColumns columns;                // likewise
};

}  // namespace velto
