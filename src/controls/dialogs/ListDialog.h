#pragma once
// ListDialog: a modal dialog around one list with up to eight command buttons
// beside it and up to eight under it; its owner's event callback handles the
// buttons and the list's choices, sets the result and closes it.
// QuickSelect: a small dialog choosing one or several of up to 256 texts.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr std::int32_t kListDialogRowButtons = 8;
inline constexpr FourCC kSideButtons = MakeCode("SIDE");

struct ListDialogButton {
  const char* text;
  std::int32_t code;
};

class ListDialog : public Frame {
 public:
  Chooser list;
  // The first eight the bottom row, the next eight the side column.
  std::array<Button, 2 * kListDialogRowButtons> buttons;
  std::int32_t bottomCount = 0;
  std::int32_t sideCount = 0;
  std::int32_t dialogResult = 0;  // set by the owner's event callback
};

void ResetListDialog(ListDialog& dialog);
// `which` SIDE fills the side column, anything else the bottom row; at most
// eight buttons each, large text toggle buttons with the code as value.
void SetListDialogButtons(ListDialog& dialog, FourCC which, std::initializer_list<ListDialogButton> buttons);
// Lays out, shows and runs the dialog; y or x -1 centres it on the screen.
// The dialog's result.
std::int32_t RunListDialog(ListDialog& dialog, std::int32_t y, std::int32_t x, std::int32_t listWidth,
                           const char* title, ChooserFillCallback fill, Frame::ClientCallback callback);

inline constexpr std::int32_t kQuickSelectEntries = 256;
inline constexpr std::int32_t kQuickSelectCode = static_cast<std::int32_t>(MakeCode("QKSL"));

class QuickSelect : public Frame {
 public:
  Chooser list;
  std::array<Button, 2> buttons;  // OK, Cancel
  std::int32_t added = 0;
  std::int32_t addedBefore = 0;
  std::int32_t outcome = -1;  // -1 OK, 0 Cancel
  std::array<std::uint8_t, kQuickSelectEntries> selected{};
};

void ResetQuickSelect(QuickSelect& dialog, bool icons, bool multiSelection, std::int32_t fontSize);
// False once 256 entries are there.
bool AddQuickSelectEntry(QuickSelect& dialog, IconPicture* icon, const char* text);
// -1 when cancelled; else the index (in the order of adding) of the chosen
// entry, or with multi-selection the number selected, their marks in
// `selected`.
std::int32_t RunQuickSelect(QuickSelect& dialog, const char* title);

}  // namespace velto
