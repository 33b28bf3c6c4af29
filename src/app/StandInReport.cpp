/*
 * Holds one note per family name in a file-local list. Noting a family overwrites its earlier note
 * or appends a new one, and logging walks the list in the order of first noting.
 */
#include "app/StandInReport.h"

#include <cstring>
#include <vector>

#include "kernel/messages/Log.h"

namespace velto {
namespace {

struct StandInNote {
  const char* family = nullptr;
  std::int32_t standIns = 0;
  std::int32_t slots = 0;
};

// One note per family the wiring names, however many there are.
std::vector<StandInNote> notes;

}  // namespace

void NoteStandIns(const char* family, std::int32_t standIns, std::int32_t slots) {
  for (StandInNote& note : notes) {
    // Names are compared by their text, but the note keeps just the pointer, so the text must
    // outlive the list.
    if (std::strcmp(note.family, family) == 0) {
      note = {family, standIns, slots};
      return;
    }
  }
  notes.push_back({family, standIns, slots});
}

void ClearStandInNotes() { notes.clear(); }

void LogSeamsOnStandIns() {
  for (const StandInNote& note : notes) {
    if (note.standIns > 0) Log(0, 0, "Seams on stand-ins : %s %i of %i", note.family, note.standIns, note.slots);
  }
}

}  // namespace velto
