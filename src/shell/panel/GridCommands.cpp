/*
 * Lets the user pick the current project's grid from a list and bends the swing grids by the
 * project's swing factor. ChooseCurrentGrid opens the list with GridsListHandler as its callback;
 * the handler deals with the swing entry while the list is open and closes the window for other
 * choices. The entry that comes back leads to SelectGrid or to the sequence pool. A new swing
 * factor reaches the grid's points when SelectGrid next picks a swing grid.
 */
#include "shell/panel/GridCommands.h"

#include <array>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/pools/ObjectPools.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/MainWindowParts.h"

namespace velto {
namespace {

// The position is the list entry: 0 to 16 are built-in grid indexes, with the swing grids from 12
// on, so the texts cannot be reordered alone.
constexpr std::array<const char*, kGridListEntries> kGridTexts = {
    "1/4 of-a-beat",  "1/8 of-a-beat",   "1/12 of-a-beat",  "1/16 of-a-beat", "1/24 of-a-beat",
    "1/32 of-a-beat", "1/48 of-a-beat",  "1/64 of-a-beat",  "1/128 of-a-beat", "1/256 of-a-beat",
    "1/512 of-a-beat", "Finest",         "Swinged 16",      "Swinged 24",     "Swinged 32",
    "Swinged 48",     "Swinged 64",      "My Sequence ...", "SwingFactor"};

constexpr Ticks kSwingHalf = 240;
constexpr Ticks kSwingPeriod = 480;

void EditSwingFactor(Project& project) {
  FramedUpdate dialog;
  InitIntField(*AddUpdater(dialog), nullptr, &project.swing, 0, kMaxSwing);
  RunFramedUpdate(dialog, -1, -1, "Grid Swing Factor");
}

// The window's list (a titled window's first child is its close button).
Chooser* ListOf(Frame& window) {
  for (Iactor* child = window.firstChild; child != nullptr; child = child->nextSibling) {
    if (auto* list = dynamic_cast<Chooser*>(child)) return list;
  }
  return nullptr;
}

}  // namespace

int GridListEntry(const Project& project) {
  const int index = BuiltInGridIndex(project.grid);
  return index >= 0 ? index : kMyGridEntry;
}

void SelectGrid(Project* project, int index) {
  if (project == nullptr || index < 0 || index >= kBuiltInGridCount) return;
  Sequence* grid = BuiltInGrid(index);
  project->grid = grid;
  if (index < kFirstSwingGrid || grid == nullptr) return;
  int count = 0;
  for (const Event* e = grid->events; e != nullptr; e = e->Next()) ++count;
  // An empty grid would divide by zero below.
  if (count == 0) return;
  const Ticks step = grid->length / count;
  Ticks s = 0;
  // Positions are computed from the even spacing s, not from the event's current position, so
  // picking the grid again does not add swing to swing. With a length of 480, 4 events and a swing
  // of 50, s of 0, 120, 240 and 360 become 0, 180, 360 and 420. A swing of at most 90 keeps the
  // points in order.
  for (Event* e = grid->events; e != nullptr; e = e->Next(), s += step) {
    const std::int64_t w = s <= kSwingHalf ? s : kSwingPeriod - s;
    e->position = s + static_cast<Ticks>(w * project->swing / 100);
  }
}

std::int32_t GridsListHandler(Frame& window) {
  if (IsChooseEvent(kChosen, 0) == 0) return kNotHandled;
  Chooser* list = ListOf(window);
  if (list != nullptr && list->choice == kSwingFactorEntry) {
    list->choice = -1;  // the list stays open
    if (Project* project = CurrentProject()) EditSwingFactor(*project);
    return kHandled;
  }
  CloseIactor(window);
  WaitMouseReleased();
  return kHandled;
}

void ChooseCurrentGrid() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  NameTable table;
  table.data = kGridTexts.data();
  table.count = kGridListEntries;
  table.stride = sizeof(const char*);
  table.byPointer = true;
  const ScreenPoint at = PanelElementOnScreen(kPanelGrid);
  const std::int32_t entry =
      ChooseFromTable(at.y, at.x, "Grids", 2, table, 0, GridListEntry(*project), GridsListHandler);
  // A negative entry means no choice and keeps the grid; kSwingFactorEntry would match neither
  // branch below.
  if (entry < 0) return;
  if (entry < kBuiltInGridCount) {
    SelectGrid(project, entry);
  } else if (entry == kMyGridEntry) {
    // The pool opens on the grid when it is one of the project's sequences.
    Sequence* own = BuiltInGridIndex(project->grid) < 0 ? project->grid : nullptr;
    if (Sequence* chosen = OpenSequencePool(own, false)) project->grid = chosen;
  }
}

}  // namespace velto
