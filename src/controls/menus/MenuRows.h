#pragma once
// A pop-up menu as a table: each row's label stands beside what choosing it
// does, so that the two cannot drift apart as a switch on the chosen index
// lets them. The pop-ups below show the labels where the list forms of
// choosers/ and PopUpMenu show theirs, and run the chosen row's action.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace velto {

class Iactor;

// A label beginning with '#' is a separator; a row without an action does
// nothing when chosen.
struct MenuRow {
  MenuRow(const char* text, std::function<void()> run = {}) : label(text), action(std::move(run)) {}
  const char* label;
  std::function<void()> action;
};

std::vector<const char*> MenuLabels(std::span<const MenuRow> rows);
// The row at `chosen` (a pop-up's answer) when it has an action, else null.
const MenuRow* ChosenRow(std::span<const MenuRow> rows, std::int32_t chosen);
// Runs the row's action: false for no row.
bool RunMenuRow(const MenuRow* row);

// Each shows the rows and runs the chosen one: false when none was run.
// At the mouse, lighting no row (ChooseFromListAtMouse).
bool PopUpRowsAtMouse(const char* title, std::span<const MenuRow> rows);
// Just above and left of the mouse (ChooseFromList).
bool PopUpRowsNearMouse(const char* title, std::span<const MenuRow> rows);
// At (y, x), -1 centred (ChooseFromListV).
bool PopUpRowsAt(std::int32_t y, std::int32_t x, const char* title, std::span<const MenuRow> rows);
// At the click (y, x), lighting no row (ChooseFromListAtClick).
bool PopUpRowsAtClick(std::int32_t y, std::int32_t x, const char* title, std::span<const MenuRow> rows);
// As the pop-up menu at (y, x) in the parent's client area (PopUpMenu).
bool PopUpRowsAsMenu(std::int32_t y, std::int32_t x, Iactor* parent, std::span<const MenuRow> rows,
                     std::int32_t sizeClass);

}  // namespace velto
