#pragma once
// Menus: a bar (or column) of title buttons, each opening a pop-up list of
// MenuItems under it or being a single command itself; the pop-up menu with
// each item's shortcut in a right-hand column; and the names of shortcut keys
// ("Ctrl+S", "Shft+F1").
#include <array>
#include <cstdint>
#include <initializer_list>

#include "controls/widgets/Button.h"
#include "gui/objects/Iactor.h"

namespace velto {

// Shortcut modifier bits above the 9-bit key code.
inline constexpr std::uint32_t kShortcutKeyMask = 0x1FF;
inline constexpr std::uint32_t kShortcutShift = 0x8000;
inline constexpr std::uint32_t kShortcutControl = 0x4000;
inline constexpr std::uint32_t kShortcutAlt = 0x2000;
inline constexpr std::uint32_t kShortcutCommand = 0x1000;

// One row of a menu; an array of them ends with an item whose text is null.
// The user-function table's rows have this shape, so each of its groups is
// a menu. A text beginning with '#' is a separator.
struct MenuItem {
  const char* text = nullptr;
  std::uint32_t shortcut = 0;  // key code and modifier bits; 0 none
  std::int32_t value = 0;      // reported when the item is chosen
  std::uint8_t disabled = 0;   // non-zero: shown, cannot be chosen
};

inline constexpr std::int32_t kMenuTitles = 12;
inline constexpr FourCC kMenuRow = MakeCode("HORC");
inline constexpr FourCC kMenuColumn = MakeCode("VER");
inline constexpr std::int32_t kMenuListCode = static_cast<std::int32_t>(MakeCode("menu"));

class Menu : public Iactor {
 public:
  using Callback = void (*)(std::int32_t value);
  Menu();  // ConstructMenu
  std::int32_t Draw(FourCC code) override;  // DrawMenu
  std::int32_t HandleEvent() override;      // HandleMenuEvent

  const std::int32_t* contourLayout = nullptr;
  const std::int32_t* buttonLayout = nullptr;
  std::array<const MenuItem*, kMenuTitles> itemLists{};
  std::array<Button, kMenuTitles> titleButtons;
  std::int32_t titleCount = 0;
  std::uint8_t sizeClass = 0;
  std::int32_t code = 0;
  FourCC faceKind = kTextFace;
  FourCC orientation = kMenuRow;
  Callback callback = nullptr;
};

struct MenuTitle {
  const char* title;
  const MenuItem* items;
};

void ResetMenu(Menu& menu);
// Height or width -1: from the titles. At most 12 titles; nothing while the
// menu is open.
void OpenMenu(Menu& menu, std::int32_t height, std::int32_t width, std::initializer_list<MenuTitle> titles,
              std::int32_t code);

// The pop-up menu at (y, x) in the parent's client area (the screen without
// parent): the chosen item's index, or -1.
std::int32_t PopUpMenu(std::int32_t y, std::int32_t x, Iactor* parent, const MenuItem* items,
                       std::int32_t sizeClass);

// PopUpMenu for a menu's title button: a click on that button while the
// list is up closes the list (a second click on an open title closes it).
std::int32_t PopUpMenuUnder(std::int32_t y, std::int32_t x, Iactor* parent, const MenuItem* items,
                            std::int32_t sizeClass, const Button* title);

// The name of a shortcut key with its modifiers; at least 32 bytes.
void ShortcutName(std::uint32_t state, char* out);

}  // namespace velto
