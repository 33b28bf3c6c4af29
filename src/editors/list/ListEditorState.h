#pragma once
// What the List Editor keeps between events apart from its rows on screen:
// the event type "Insert Event Type" last chose, and its table of which
// event a row shows. The editor owns it; a new run of the program starts
// with it fresh.
#include <cstdint>
#include <vector>

#include "model/objects/Event.h"

namespace velto {

struct Sequence;

struct ListEditorState {
  // Every kShownStride-th shown event of a sequence, as of the list's stamp.
  struct ShownTable {
    bool made = false;
    const Sequence* sequence = nullptr;
    const Event* head = nullptr;
    std::uint64_t stamp = 0;
    std::int32_t count = 0;
    std::vector<Event*> marks;  // the shown events of index 0, kShownStride, 2 * kShownStride ...
  };

  std::int8_t insertEventType = kNoteEvent;  // Note at start
  ShownTable shown;
};

}  // namespace velto
