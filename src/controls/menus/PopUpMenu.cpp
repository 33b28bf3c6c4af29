#include <algorithm>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "gui/screen/ModalRun.h"
#include "controls/menus/Menu.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::int32_t kShortcutNameCapacity = 32;
constexpr std::int32_t kListScrollBarWidth = 16;  // as wide as a list's scroll bar

// The pop-up's window: it knows the title button whose click closes it.
class PopUpMenuFrame : public Frame {
 public:
  const Button* title = nullptr;
};

void FillMenuList(ChooserEntries& entries) {
  auto& list = static_cast<Chooser&>(entries);
  const auto* items = static_cast<const MenuItem*>(list.user);
  for (const MenuItem* item = items; item != nullptr && item->text != nullptr; ++item) {
    ChooserEntry entry;
    if (item->text[0] == '#') {
      entry.kindMark = kSeparatorMark;
    } else {
      StrCopy(item->text, entry.text.data(), kEntryTextCapacity - 1);
      char shortcut[kShortcutNameCapacity];
      ShortcutName(item->shortcut, shortcut);
      StrCopy(shortcut, entry.rightText.data(), kEntryTextCapacity - 1);
      entry.disabled = item->disabled != 0 ? kByteOn : 0;
    }
    AddChooserEntry(list, entry);
  }
}

bool IsClickOnTitle(const Button* title) {
  if (title == nullptr || !title->IsOpen() || IsClick() == 0) return false;
  return HitTest(*title, CurrentEvent.mouse.globalY, CurrentEvent.mouse.globalX) != 0;
}

std::int32_t MenuPopUpEvent(Frame& window) {
  const auto& popUp = static_cast<PopUpMenuFrame&>(window);
  if (IsChooseEvent(kChosen, kMenuListCode) != 0 || IsClickOnTitle(popUp.title)) {
    CloseIactor(window);
    return kHandled;
  }
  return kNotHandled;
}

// A menu taller than the room a list gets scrolls: its scroll bar then
// takes room of its own beside the rows, which keep the width of their
// texts and shortcuts.
void WidenForScrollBar(Chooser& list) {
  if (list.visibleRows >= list.count) return;
  const Rect bounds = list.Bounds();
  CloseIactor(list.scrollBar);
  SetupChooser(list, bounds.height, bounds.width + kListScrollBarWidth, FillMenuList, kMenuListCode);
}

// The frame's top-left on the screen so that it ends inside the screen.
std::int32_t PullBack(std::int32_t at, std::int32_t size, std::int32_t screen) {
  return at + size > screen ? std::max(screen - size, 0) : at;
}

}  // namespace

std::int32_t PopUpMenuUnder(std::int32_t y, std::int32_t x, Iactor* parent, const MenuItem* items,
                            std::int32_t sizeClass, const Button* title) {
  PopUpMenuFrame window;
  window.title = title;
  window.workLayout = LayoutSetting(kMenuLayout);
  window.alwaysInFront = kByteOn;
  SetupFrame(window, nullptr, nullptr, -1, -1, MenuPopUpEvent);
  Chooser list;
  ResetChooser(list);
  list.layoutReference = LayoutSetting(kMenuEntryLayout);
  list.choiceMode = kChooseFast;
  list.fontSize = static_cast<std::uint8_t>(std::clamp(sizeClass, 0, 2));
  list.framed = 0;
  list.user = const_cast<MenuItem*>(items);
  SetupChooser(list, -1, -1, FillMenuList, kMenuListCode);
  WidenForScrollBar(list);
  OpenIactor(list, &window, 0, 0);
  FitFrame(window, -1, -1);
  if (parent != nullptr) {
    y += ClientOriginY(*parent);
    x += ClientOriginX(*parent);
  }
  const Rect size = window.Bounds();
  y = PullBack(y, size.height, ScreenMetrics.clientHeight);
  x = PullBack(x, size.width, ScreenMetrics.clientWidth);
  // A menu opens with no row lit, so that a hasty Return chooses nothing
  // (the Edit menu's first row undoes a whole session).
  list.current = -1;
  OpenIactor(window, nullptr, y, x);
  RunWithFocus(window, list, kRunSlow);
  return list.choice;
}

std::int32_t PopUpMenu(std::int32_t y, std::int32_t x, Iactor* parent, const MenuItem* items,
                       std::int32_t sizeClass) {
  return PopUpMenuUnder(y, x, parent, items, sizeClass, nullptr);
}

}  // namespace velto
