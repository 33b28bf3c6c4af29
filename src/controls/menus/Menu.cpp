/*
 * Builds a strip of title buttons and turns a click on one into a reported item. Opening runs in a
 * fixed order: the buttons are set up first, since their sizes feed the layout, then the row or
 * column layout sizes the menu and records places, and finally the buttons open as the menu's
 * children. A click comes back through the event handler, which finds the title by its button code
 * and either reports a lone item at once or pops up the list. The titles' item arrays are kept by
 * pointer, so they must outlive the menu's use of them.
 */
#include "controls/menus/Menu.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

bool IsEmptyList(const MenuItem* items) { return items == nullptr || items[0].text == nullptr; }
// Reading items[1] is allowed only because the first text is not null: the array then has at least
// its end item after it.
bool HasSingleItem(const MenuItem* items) { return !IsEmptyList(items) && items[1].text == nullptr; }

// Reports a chosen item to the callback, or to the parent as MENU.
void ReportItem(Menu& menu, const MenuItem& item) {
  if (menu.callback != nullptr) {
    menu.callback(item.value);
  } else {
    // The event carries the menu's code beside the value, so a parent with several menus can tell
    // which one spoke.
    SendEventToParent(menu, kMenu, menu.code, item.value);
  }
}

// Where each title button goes in the menu.
using TitlePlaces = std::array<std::array<std::int32_t, 2>, kMenuTitles>;

// A column: the buttons spread evenly over the height, each centred across.
void LayOutColumn(Menu& menu, const Layout& contour, std::int32_t height, std::int32_t width, TitlePlaces& at) {
  // Needs at least one title, as the first button's height stands for all of them; OpenMenu
  // returns earlier when there is none.
  const std::int32_t n = menu.titleCount;
  const std::int32_t buttonHeight = menu.titleButtons[0].Bounds().height;
  if (height == -1) height = contour.topMargin + n * buttonHeight + contour.bottomMargin;
  if (width == -1) {
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < n; ++i) widest = std::max<std::int32_t>(widest, menu.titleButtons[i].Bounds().width);
    // All buttons take the widest one's width, so the column has straight edges. This happens only
    // when the width is left to the titles.
    for (std::int32_t i = 0; i < n; ++i) SetIactorSize(menu.titleButtons[i], menu.titleButtons[i].Bounds().height, widest);
    width = contour.leftMargin + contour.rightMargin + widest;
  }
  const std::int32_t menuWidth = width + contour.leftMargin + contour.rightMargin;
  SetIactorSize(menu, height, menuWidth);
  const std::int32_t rest = height - n * buttonHeight;
  // The free height is split into n + 1 gaps, and half of the division's remainder goes above the
  // first button. With height 102 and three buttons of 20, rest is 42, gap 10 and remainder 2, so
  // the tops are 11, 41 and 71, with 11 left below.
  const std::int32_t gap = rest / (n + 1);
  std::int32_t top = (rest % (n + 1)) / 2 + gap;
  for (std::int32_t i = 0; i < n; ++i) {
    Button& button = menu.titleButtons[i];
    const Rect b = button.Bounds();
    at[static_cast<std::size_t>(i)] = {top, (menuWidth - b.width) / 2};
    top += b.height + gap;
  }
}

// A row: the buttons keep their widths and share the free width as gaps.
void LayOutRow(Menu& menu, const Layout& contour, std::int32_t height, std::int32_t width, TitlePlaces& at) {
  const std::int32_t n = menu.titleCount;
  const std::int32_t buttonHeight = menu.titleButtons[0].Bounds().height;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += menu.titleButtons[i].Bounds().width;
  if (height == -1) height = contour.topMargin + buttonHeight + contour.bottomMargin;
  // The 8 per neighbouring pair is only an amount of free width; the gaps below share it out anew,
  // ends included. Three buttons add 16, which becomes four gaps of 4.
  if (width == -1) width = sum + 8 * (n - 1);
  SetIactorSize(menu, height, width + contour.leftMargin + contour.rightMargin);
  const std::int32_t top =
      contour.topMargin + (height - contour.topMargin - contour.bottomMargin - buttonHeight) / 2;
  const std::int32_t gap = (width - sum) / (n + 1);
  // Two buttons have 8 free: gap 2, remainder 2, so the first starts 3 after the left margin.
  std::int32_t left = contour.leftMargin + ((width - sum) % (n + 1)) / 2 + gap;
  for (std::int32_t i = 0; i < n; ++i) {
    Button& button = menu.titleButtons[i];
    at[static_cast<std::size_t>(i)] = {top, left};
    left += button.Bounds().width + gap;
  }
}

// Pops up the title's list under its button; the button shows pressed
// meanwhile.
void OpenTitle(Menu& menu, std::int32_t i) {
  const MenuItem* items = menu.itemLists[static_cast<std::size_t>(i)];
  Button& button = menu.titleButtons[static_cast<std::size_t>(i)];
  if (IsEmptyList(items)) return;
  if (HasSingleItem(items)) {
    ReportItem(menu, items[0]);
    // A single item acts on the press itself, without a list, so the button's release is waited
    // for here before the button is drawn unpressed.
    WaitMouseReleased();
  } else {
    const Rect b = button.Bounds();
    const Rect m = menu.Bounds();
    // The place is given relative to the menu, because PopUpMenuUnder adds the parent's client
    // origin again. The button goes along so that a second click on it closes the list.
    const std::int32_t chosen = PopUpMenuUnder(b.Bottom() - m.top, b.left - m.left, &menu, items, 1, &button);
    // Separators fill a row of the list too, so the chosen index fits the item array directly; a
    // negative answer reports nothing.
    if (chosen >= 0) ReportItem(menu, items[chosen]);
  }
  button.state = 0;
  RedrawButton(button);
}

}  // namespace

Menu::Menu() { SetClassName(*this, "Menu"); }

// Puts back the defaults, the null callback included, so a caller's own orientation, layouts or
// callback must be set after this and before OpenMenu, which reads them.
void ResetMenu(Menu& menu) {
  menu.contourLayout = LayoutSetting(kMenuContourLayout);
  menu.buttonLayout = LayoutSetting(kMenuButtonLayout);
  menu.itemLists.fill(nullptr);
  menu.titleCount = 0;
  menu.sizeClass = 0;
  menu.faceKind = kTextFace;
  menu.orientation = kMenuRow;
  menu.callback = nullptr;
}

void OpenMenu(Menu& menu, std::int32_t height, std::int32_t width, std::initializer_list<MenuTitle> titles,
              std::int32_t code) {
  if (menu.IsOpen()) return;
  menu.titleCount = 0;
  for (const MenuTitle& title : titles) {
    // A null title ends the list even when further titles follow it.
    if (title.title == nullptr || menu.titleCount == kMenuTitles) break;
    const auto i = static_cast<std::size_t>(menu.titleCount);
    Button& button = menu.titleButtons[i];
    button.layoutReference = menu.buttonLayout;
    ButtonFace face = TextFace(title.title);
    face.kind = menu.faceKind;
    // The button's code is its index among the titles, which HandleEvent uses to find the title
    // again.
    SetupButton(button, -1, -1, menu.sizeClass, face, kPushButton, menu.titleCount);
    menu.itemLists[i] = title.items;
    ++menu.titleCount;
  }
  menu.code = code;
  if (menu.titleCount == 0) return;
  const Layout& contour = GetLayout(menu.contourLayout);
  TitlePlaces at{};
  if (menu.orientation == kMenuColumn) {
    LayOutColumn(menu, contour, height, width, at);
  } else {
    LayOutRow(menu, contour, height, width, at);
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(menu.titleCount); ++i) {
    OpenIactor(menu.titleButtons[i], &menu, at[i][0], at[i][1]);
  }
}

std::int32_t Menu::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  DrawParentBehindLayout(*this, contourLayout, 0, 0, -1, -1);
  const Rect b = Bounds();
  DrawLayout(GetLayout(contourLayout), 0, 0, 0, b.height, b.width);
  EndIactorDraw(*this);
  return 0;
}

std::int32_t Menu::HandleEvent() {
  const std::int32_t i = ButtonEventIndex(0, titleCount);
  // Title codes are small numbers from 0 that another button may share, so the sender must also be
  // a child of this menu.
  if (i >= 0 && CurrentEvent.sender != nullptr && CurrentEvent.sender->parent == this) {
    OpenTitle(*this, i);
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({LayoutSetting(kChooseFrameTitleLayout), LayoutSetting(kChooseFrameWorkLayout),
                        LayoutSetting(kChooseFrameUntitledLayout), LayoutSetting(kChooserEntryLayout),
                        LayoutSetting(kMenuLayout), LayoutSetting(kMenuContourLayout),
                        LayoutSetting(kMenuButtonLayout), LayoutSetting(kMenuEntryLayout)});
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
