/*
 * Shows a table of rows in one of several pop-ups and runs the action of the row chosen. Each
 * pop-up function passes the labels in row order, gets an index back, and sends it through
 * ChosenRow and then RunMenuRow. The action thus runs only after the pop-up has returned.
 */
#include "controls/menus/MenuRows.h"

#include "controls/choosers/Chooser.h"
#include "controls/menus/Menu.h"
#include "gui/events/InputOutlets.h"

namespace velto {

// One label per row, separators and rows without action included, so that a chosen index is also a
// row index. The pointers are borrowed from the rows.
std::vector<const char*> MenuLabels(std::span<const MenuRow> rows) {
  std::vector<const char*> labels;
  labels.reserve(rows.size());
  for (const MenuRow& row : rows) labels.push_back(row.label);
  return labels;
}

const MenuRow* ChosenRow(std::span<const MenuRow> rows, std::int32_t chosen) {
  // A closed pop-up answers -1, which ends here as null.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= rows.size()) return nullptr;
  const MenuRow& row = rows[static_cast<std::size_t>(chosen)];
  return row.action ? &row : nullptr;
}

bool RunMenuRow(const MenuRow* row) {
  if (row == nullptr) return false;
  // Calling an empty std::function throws; ChosenRow has already turned such rows into null.
  row->action();
  return true;
}

bool PopUpRowsAtMouse(const char* title, std::span<const MenuRow> rows) {
  return RunMenuRow(ChosenRow(rows, ChooseFromListAtClickV(CursorState.y, CursorState.x, title, MenuLabels(rows))));
}

bool PopUpRowsNearMouse(const char* title, std::span<const MenuRow> rows) {
  const std::vector<const char*> labels = MenuLabels(rows);
  return RunMenuRow(ChosenRow(rows, ChooseFromTexts(title, labels.data(), static_cast<std::int32_t>(labels.size()))));
}

bool PopUpRowsAt(std::int32_t y, std::int32_t x, const char* title, std::span<const MenuRow> rows) {
  return RunMenuRow(ChosenRow(rows, ChooseFromListV(y, x, title, MenuLabels(rows))));
}

bool PopUpRowsAtClick(std::int32_t y, std::int32_t x, const char* title, std::span<const MenuRow> rows) {
  return RunMenuRow(ChosenRow(rows, ChooseFromListAtClickV(y, x, title, MenuLabels(rows))));
}

bool PopUpRowsAsMenu(std::int32_t y, std::int32_t x, Iactor* parent, std::span<const MenuRow> rows,
                     std::int32_t sizeClass) {
  std::vector<MenuItem> items;
  items.reserve(rows.size() + 1);
  for (const MenuRow& row : rows) items.push_back(MenuItem{row.label});
  // PopUpMenu finds the end by a null text, which a default MenuItem has.
  items.push_back(MenuItem{});
  return RunMenuRow(ChosenRow(rows, PopUpMenu(y, x, parent, items.data(), sizeClass)));
}

}  // namespace velto
