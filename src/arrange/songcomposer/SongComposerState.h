#pragma once
// What the Song Composer keeps between events apart from its place on
// screen: the lanes' last sweep, the view its canvas shows, the part table
// its drawing walks, its title and the drawing's reused buffers and box
// pictures. The window owns it; a new run of the program starts with it
// fresh.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "arrange/songcomposer/SongPartIndex.h"
#include "editing/session/BoxPictures.h"
#include "editing/session/LaneViewShift.h"
#include "kernel/text/Format.h"
#include "model/base/ChangedMarks.h"

namespace velto {

struct Composition;
struct Part;

struct SongComposerState {
  // The composition whose every part the lanes' last sweep visited, the
  // count of changed marks then and the part list's stamp.
  struct SweptMarks {
    const Composition* composition = nullptr;
    std::uint64_t stamp = 0;
    std::uint64_t partList = 0;
  };

  SweptMarks lastSweep;
  std::vector<MarkedObject> marksSince;  // reused by each pass
  std::vector<Part*> markedParts;        // likewise
  LaneView drawnView;                    // what the canvas shows, for moving its pixels on a scroll step
  SongPartIndex partIndex;
  std::array<char, kFormatCapacity> title{};
  std::unique_ptr<BoxPictures> pictures;  // made at the first box drawn
};

}  // namespace velto
