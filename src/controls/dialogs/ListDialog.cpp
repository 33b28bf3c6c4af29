/*
 * Lays a dialog out around a list, with optional buttons at its right and below it, and runs it
 * until it closes. The caller resets the dialog, sets each button group and then calls
 * RunListDialog, which opens the parts from the inside out because each position depends on sizes
 * already settled. The counts of the two groups decide which of the sixteen button places are
 * used.
 */
#include "controls/dialogs/ListDialog.h"

#include <algorithm>
#include <span>

#include "controls/ControlBasics.h"
#include "gui/screen/ModalRun.h"
#include "gui/screen/RunLoop.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::int32_t kSideGap = 16;
constexpr std::int32_t kRowGap = 8;

// The bottom row uses places 0 to 7 and the side column 8 to 15, each from its start, so the
// counts alone bound both spans.
std::span<Button> BottomButtons(ListDialog& d) {
  return std::span<Button>(d.buttons).first(static_cast<std::size_t>(d.bottomCount));
}
std::span<Button> SideButtons(ListDialog& d) {
  return std::span<Button>(d.buttons).subspan(kListDialogRowButtons, static_cast<std::size_t>(d.sideCount));
}

// Makes every button as wide as the widest; that width.
std::int32_t EqualWidths(std::span<Button> buttons) {
  std::int32_t widest = 0;
  for (Button& b : buttons) widest = std::max<std::int32_t>(widest, b.Bounds().width);
  for (Button& b : buttons) SetIactorSize(b, b.Bounds().height, widest);
  return widest;
}

// The side column right of the list, spread over the taller of the list and
// the buttons; the height of that area.
std::int32_t OpenSideColumn(ListDialog& d, const Rect& list) {
  std::span<Button> side = SideButtons(d);
  EqualWidths(side);
  std::int32_t sum = 0;
  for (Button& b : side) sum += b.Bounds().height;
  const std::int32_t area = std::max<std::int32_t>(list.height, sum);
  // One gap more than there are buttons, above, between and below them. A list 200 high with three
  // buttons of 24 gives (200 - 72) / 4 = 32 and tops at 32, 88 and 144. When the buttons are
  // taller than the list, the gap is 0.
  const std::int32_t gap = (area - sum) / (static_cast<std::int32_t>(side.size()) + 1);
  std::int32_t top = gap;
  for (Button& b : side) {
    OpenIactor(b, &d, top, list.width + kSideGap);
    top += b.Bounds().height + gap;
  }
  return area;
}

// The bottom row under the area, spread across the client width.
void OpenBottomRow(ListDialog& d, std::int32_t top, std::int32_t clientWidth) {
  std::span<Button> row = BottomButtons(d);
  if (row.empty()) return;
  const auto n = static_cast<std::int32_t>(row.size());
  const std::int32_t width = EqualWidths(row);
  const std::int32_t needed = n * width + (n - 1) * kRowGap;
  // Taking at least the needed width keeps the gap from going negative under a narrow list. Three
  // buttons of 60 in a client of 300 get gaps of (300 - 180) / 4 = 30 and stand at 30, 120 and
  // 210.
  const std::int32_t total = std::max(clientWidth, needed);
  const std::int32_t gap = (total - n * width) / (n + 1);
  std::int32_t left = gap;
  for (Button& b : row) {
    OpenIactor(b, &d, top, left);
    left += width + gap;
  }
}

std::int32_t Place(std::int32_t at, std::int32_t size, std::int32_t screen) {
  if (at == -1) return std::max((screen - size) / 2, 0);
  // Pulls the far edge back onto the screen: 900 with size 300 on a screen of 1080 becomes 780. A
  // dialog larger than the screen starts at 0, as the outer max is applied last.
  return std::max(std::min(at, screen - size), 0);
}

}  // namespace

void ResetListDialog(ListDialog& dialog) {
  ResetChooser(dialog.list);
  dialog.bottomCount = 0;
  dialog.sideCount = 0;
}

void SetListDialogButtons(ListDialog& dialog, FourCC which, std::initializer_list<ListDialogButton> buttons) {
  const bool side = which == kSideButtons;
  const std::size_t first = side ? kListDialogRowButtons : 0;
  std::int32_t count = 0;
  for (const ListDialogButton& entry : buttons) {
    // A null text ends the group, so entries after it are dropped too.
    if (count == kListDialogRowButtons || entry.text == nullptr) break;
    Button& button = dialog.buttons[first + static_cast<std::size_t>(count)];
    button.layoutReference = LayoutSetting(kStandardButtonLayout);
    SetupButton(button, -1, -1, 2, TextFace(entry.text), kToggleButton, entry.code);
    // The new count replaces the group's old one, and the other group is left alone.
    ++count;
  }
  (side ? dialog.sideCount : dialog.bottomCount) = count;
}

std::int32_t RunListDialog(ListDialog& dialog, std::int32_t y, std::int32_t x, std::int32_t listWidth,
                           const char* title, ChooserFillCallback fill, Frame::ClientCallback callback) {
  dialog.alwaysInFront = kByteOn;
  SetupFrame(dialog, title, nullptr, -1, -1, callback);
  SetupChooser(dialog.list, -20, listWidth, fill, 0);
  OpenIactor(dialog.list, &dialog, 0, 0);
  // Read after the list is opened, since the side column and the bottom row are placed from its
  // actual size.
  const Rect list = dialog.list.Bounds();
  const std::int32_t area = dialog.sideCount > 0 ? OpenSideColumn(dialog, list) : list.height;
  // OpenSideColumn has made the side buttons equally wide by now, so the first one stands for all
  // of them.
  const std::int32_t sideWidth = dialog.sideCount > 0 ? kSideGap + SideButtons(dialog)[0].Bounds().width : 0;
  OpenBottomRow(dialog, area + kRowGap, list.width + sideWidth);
  FitFrame(dialog, -1, -1);
  // The size is taken after FitFrame, because centring and clamping need the finished outer size.
  const Rect size = dialog.Bounds();
  OpenIactor(dialog, nullptr, Place(y, size.height, ScreenMetrics.clientHeight),
             Place(x, size.width, ScreenMetrics.clientWidth));
  // Cleared before each run, so a dialog closed without a result returns 0 and not the previous
  // answer.
  dialog.dialogResult = 0;
  RunWithFocus(dialog, dialog.list, kRunHard);
  return dialog.dialogResult;
}

}  // namespace velto
