/*
 * Turns a group's rows into menu items and the picked index back into a command code, then runs a
 * code or shows the notice.
 */
#include "shell/UserFuncMenus.h"

#include <vector>

#include "controls/menus/Menu.h"
#include "shell/UnderConstruction.h"
#include "shell/UserFunctions.h"

namespace velto {

FourCC PopUpUserFuncGroup(int group, std::int32_t y, std::int32_t x) {
  const auto groups = UserFuncGroups();
  if (group < 0 || group >= static_cast<int>(groups.size())) return 0;
  const auto rows = groups[static_cast<std::size_t>(group)].rows;
  std::vector<MenuItem> items;
  items.reserve(rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    items.push_back(MenuItem{rows[i].name, rows[i].fastKeyState, static_cast<std::int32_t>(i), 0});
  }
  // The empty item closes the list, as PopUpMenu is handed no row count.
  items.push_back(MenuItem{});
  const std::int32_t chosen = PopUpMenu(y, x, nullptr, items.data(), 1);
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(rows.size())) return 0;
  // Separators keep their index in the menu, so picking one would give their code 0, the same as
  // no choice.
  return rows[static_cast<std::size_t>(chosen)].code;
}

void RunUserFuncOrNotice(FourCC code) {
  if (code == 0) return;
  if (UserFuncActionOf(code) == nullptr) {
    ShowUnderConstruction();
    return;
  }
  RunUserFunc(code);
}

}  // namespace velto
