#pragma once
// Chooser: the one scrolling list of the program. It shows its packed
// entries row by row with a vertical ScrollBar when they do not all fit,
// takes the arrow, page and home keys, type-ahead, three ways of choosing
// (SLOW: click twice; FAST: the current row follows the mouse; DCLK: double
// click), multi-selection by selection boxes and clickable icon columns, and
// reports CHOS to its parent: HOT! (current index), CHOS (chosen index),
// SLCT (index, new state), RCLK (row, 0), XCN1 to XCN4 (current index).
// The pop-up lists choose from texts, tables or any filled list in a small
// window at the mouse.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controls/choosers/ChooserEntry.h"
#include "controls/widgets/ScrollBar.h"
#include "controls/choosers/TypeAhead.h"
#include "gui/objects/Iactor.h"

namespace velto {

class Frame;

inline constexpr FourCC kHighlightAlways = MakeCode("ALWS");
inline constexpr FourCC kHighlightInside = MakeCode("IN!");
inline constexpr FourCC kChooseSlow = MakeCode("SLOW");
inline constexpr FourCC kChooseFast = MakeCode("FAST");
inline constexpr FourCC kChooseDoubleClick = MakeCode("DCLK");
inline constexpr FourCC kChosen = MakeCode("CHOS");
inline constexpr FourCC kSelectionChanged = MakeCode("SLCT");
inline constexpr FourCC kRowRightClick = MakeCode("RCLK");
inline constexpr FourCC kIconColumnClick1 = MakeCode("XCN1");
inline constexpr FourCC kAllRows = MakeCode("ALL!");
inline constexpr std::int32_t kChooserScrollCode = static_cast<std::int32_t>(MakeCode("SBAR"));

class Chooser : public Iactor, public ChooserEntries {
 public:
  Chooser();  // ConstructChooser
  std::int32_t Draw(FourCC code) override;  // DrawChooser
  std::int32_t HandleEvent() override;      // HandleChooserEvent

  std::int32_t visibleRows = 0;
  std::int16_t rowsThatFit = 0;
  std::int32_t firstRow = 0;
  std::int32_t current = 0;
  std::int32_t choice = -1;
  FourCC highlightMode = kHighlightAlways;
  FourCC choiceMode = kChooseSlow;
  std::uint8_t fontSize = 2;
  std::uint8_t alignment = 'r';
  std::uint8_t partialRow = 0;
  std::uint8_t framed = 255;
  std::uint8_t closeOnChoose = 0;
  std::uint8_t alwaysHighlight = 0;
  std::uint8_t typeAheadOnRightText = 0;
  std::int16_t rowHeight = 0;
  std::int16_t textWidth = 0;
  ScrollBar scrollBar;
  std::uint8_t spacing = 0;
  std::vector<const char*> popUpTexts;  // read by FillFromTexts
  // Where the pointer stood when a list opened under it (-1: nowhere): a
  // fast list lights no row for the pointer until it moves from there.
  std::int32_t openedUnderY = -1;
  std::int32_t openedUnderX = -1;
  NameTable table;                      // read by FillFromTable
  void* user = nullptr;                 // the owner's word (a pull-down's field)
};

void ResetChooser(Chooser& list);
// Height -1: every row up to 3/4 of the screen; -n: n rows. Width -1: the
// widest row.
void SetupChooser(Chooser& list, std::int32_t height, std::int32_t width, ChooserFillCallback fill,
                  std::int32_t code);
void ScrollChooserToCurrent(Chooser& list, bool keep);
void SetChooserPosition(Chooser& list, std::int32_t first, std::int32_t current, bool notify);
void PointAtCurrentEntry(Chooser& list);
bool ChooseCurrentEntry(Chooser& list);
// The entry of the current row; false when no row is current.
bool GetCurrentChooserEntry(const Chooser& list, ChooserEntry& entry);
std::int32_t ChooserRowAtMouse(const Chooser& list);
std::int32_t HitChooserRow(Chooser& list, std::int32_t row, PackedEntry packed, FourCC mode);
// row kAllRows draws every row; packed may be kNoEntry (looked up).
void DrawChooserRow(Chooser& list, std::int32_t row, PackedEntry packed);
void MoveChooserUp(Chooser& list);
void MoveChooserDown(Chooser& list);
void UpdateChooserScrollBar(Chooser& list);
std::int32_t ChooserRowHeight(const Chooser& list);
// Gives the list the type-ahead and clears the typed text.
void TakeTypeAhead(Chooser& list);

// ---- fill callbacks of the pop-up lists
void FillFromTexts(ChooserEntries& list);
void FillFromTable(ChooserEntries& list);

// ---- pop-up lists: the chosen index or -1
using ChooserWindowCallback = std::int32_t (*)(Frame& window);
std::int32_t RunChooserWindow(std::int32_t y, std::int32_t x, const char* title, Chooser& list,
                              ChooserWindowCallback callback);
std::int32_t ChooseFromListV(std::int32_t y, std::int32_t x, const char* title, const std::vector<const char*>& texts);
std::int32_t ChooseFromListAt(std::int32_t y, std::int32_t x, const char* title,
                              std::initializer_list<const char*> texts);
// A list a click opened at (y, x): it lights no row, as a menu does, so
// that a hasty Return chooses nothing (so do the lists at the mouse below).
std::int32_t ChooseFromListAtClick(std::int32_t y, std::int32_t x, const char* title,
                                   std::initializer_list<const char*> texts);
std::int32_t ChooseFromListAtClickV(std::int32_t y, std::int32_t x, const char* title,
                                    const std::vector<const char*>& texts);
std::int32_t ChooseFromList(const char* title, std::initializer_list<const char*> texts);
// The titled list of `count` texts just above and left of the mouse.
std::int32_t ChooseFromTexts(const char* title, const char* const* texts, std::int32_t count);
std::int32_t ChooseFromListAtMouse(const char* title, std::initializer_list<const char*> texts);
// The untitled list of `count` texts at the mouse ("#" a separator).
std::int32_t ChooseFromTextsAtMouse(const char* const* texts, std::int32_t count);
std::int32_t ChooseFromTable(std::int32_t y, std::int32_t x, const char* title, std::int32_t fontSize,
                             const NameTable& table, std::int32_t firstRow, std::int32_t current,
                             ChooserWindowCallback callback);
std::int32_t ChooseWithFill(std::int32_t y, std::int32_t x, const char* title, std::int32_t fontSize,
                            ChooserFillCallback fill, std::int32_t firstRow, std::int32_t current,
                            ChooserWindowCallback callback);
// The default window callback: closes on a choice of a list of code 0, on
// Escape and on any click that reaches the window.
std::int32_t CloseOnChoice(Frame& window);

}  // namespace velto
