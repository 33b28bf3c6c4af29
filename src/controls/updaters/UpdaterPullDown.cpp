/*
 * Offers a value field's range as a pop-up chooser: FillUpdaterList turns each listed value into a
 * row, and the chosen row becomes the new value. Rows count from zero and values from the field's
 * minimum.
 */
#include "controls/updaters/UpdaterPullDown.h"

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/updaters/Updater.h"

namespace velto {

void FillUpdaterList(ChooserEntries& entries) {
  auto& list = static_cast<Chooser&>(entries);
  auto* field = static_cast<Updater*>(list.user);
  if (field == nullptr) return;
  ForEachUpdaterValue(*field, [&](std::int32_t, const ChooserEntry& entry) { AddChooserEntry(list, entry); });
}

void RunUpdaterPullDown(Updater& u) {
  DrawUpdaterValue(u, true);
  WaitMouseReleased();
  Chooser list;
  SetClassName(list, "UpdateChooser");
  list.user = &u;
  list.choiceMode = kChooseFast;
  list.checkColumn = u.checkColumn;
  list.mainIconColumn = u.leftIconColumn;
  list.framed = 0;
  list.fontSize = static_cast<std::uint8_t>(u.font <= 2 ? u.font : 2);
  // With a minimum of -64, value 0 is row 64. Subtracting in 64 bits keeps a very wide range from
  // overflowing.
  list.current = static_cast<std::int32_t>(std::int64_t{GetUpdaterValue(u)} - u.minimum);
  list.firstRow = -1;
  SetupChooser(list, -1, -1, FillUpdaterList, 0);
  const Rect bounds = u.Bounds();
  const std::int32_t chosen = RunChooserWindow(bounds.top, bounds.left + u.labelPartWidth, nullptr, list, nullptr);
  // A negative result leaves the value as it was.
  if (chosen >= 0) SetUpdaterValue(u, static_cast<std::int32_t>(std::int64_t{u.minimum} + chosen));
  DrawUpdaterValue(u, false);
  WaitMouseReleased();
}

}  // namespace velto
