#include "app/StandInReport.h"

#include <array>
#include <cstring>

#include "kernel/Log.h"

namespace velto {
namespace {

struct StandInNote {
  const char* family = nullptr;
  std::int32_t standIns = 0;
  std::int32_t slots = 0;
};

// More than the program has families; a note past the end is dropped.
std::array<StandInNote, 24> notes{};

}  // namespace

void NoteStandIns(const char* family, std::int32_t standIns, std::int32_t slots) {
  for (StandInNote& note : notes) {
    if (note.family == nullptr || std::strcmp(note.family, family) == 0) {
      note = {family, standIns, slots};
      return;
    }
  }
}

void ClearStandInNotes() { notes.fill(StandInNote{}); }

void LogSeamsOnStandIns() {
  for (const StandInNote& note : notes) {
    if (note.family == nullptr) break;
    if (note.standIns > 0) Log(0, 0, "Seams on stand-ins : %s %i of %i", note.family, note.standIns, note.slots);
  }
}

}  // namespace velto
