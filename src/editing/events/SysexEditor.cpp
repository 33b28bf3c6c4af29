/*
 * Shows the bytes of one message in a modal window and changes them in place through a span that
 * the caller owns. OpenSysexEditor makes the window object, RunSysexEditor runs it, and
 * SetupSysexEditor has to fill the fields before the handler can draw or take keys. The handler
 * passes drawing, keys and the Functions list on to their own functions, which share the cursor
 * and the first visible row. Edits are written at once, so closing the window, by Escape too,
 * keeps them.
 */
#include "editing/events/SysexEditor.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/text/TextEditor.h"
#include "editing/events/SysexChecks.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

constexpr std::int32_t kScrollBarWidth = 16;
constexpr std::int32_t kScrollCode = static_cast<std::int32_t>(MakeCode("SXSB"));

std::int32_t DigitWidth() { return LargeDigitsWidth(1); }
std::int32_t RowHeight() { return FontHeight(kLargeFont); }

// Writes two digits and a closing zero, so text must have room for three characters: 0xF7 gives
// F7.
void HexByte(std::uint8_t byte, char* text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  text[0] = kHex[byte >> 4];
  text[1] = kHex[byte & 15];
  text[2] = '\0';
}

std::int32_t ByteCount(const SysexEditor& editor) { return static_cast<std::int32_t>(editor.bytes.size()); }

// Brings the scroll bar in line with firstRow after a key; the other direction, from the bar to
// firstRow, is in the event handler.
void FollowCursor(SysexEditor& editor) {
  SetScrollView(editor.scrollBar, editor.firstRow, editor.firstRow + kSysexRowsShown);
  InvalidateFrame(editor);
}

void DrawCell(const SysexEditor& editor, std::int32_t row, std::int32_t column) {
  const std::int32_t index = (editor.firstRow + row) * kSysexBytesPerRow + column;
  // Places behind the last byte stay blank, so a cursor standing there is not seen.
  if (index >= ByteCount(editor)) return;
  const std::uint8_t byte = editor.bytes[static_cast<std::size_t>(index)];
  const std::int32_t w = DigitWidth();
  const std::int32_t y = row * RowHeight();
  // Two digits and a gap take three widths: the tenth byte ends at 29 widths, and the characters
  // run from 30 to 40, the width that SetupSysexEditor reserves.
  const std::int32_t hexX = 3 * w * column;
  const ColourWord back = index == SysexCursorIndex(editor) ? kBlack : FrameBackColour(editor);
  FillRect(y, hexX, RowHeight(), 2 * w, back);
  SetColours(-1, back);
  char text[3];
  HexByte(byte, text);
  DrawLargeText(y, hexX, "%s", text);
  // Back to the plain background before the character, so the cursor marks the hexadecimal digits
  // alone.
  SetColours(-1, FrameBackColour(editor));
  // A zero byte would end the string, so it is drawn as a blank.
  const char character[2] = {static_cast<char>(byte == 0 ? ' ' : byte), '\0'};
  DrawLargeText(y, 30 * w + w * column, "%s", character);
}

std::int32_t DrawSysexEditor(SysexEditor& editor) {
  FillRect(0, 0, editor.clientHeight, editor.clientWidth, FrameBackColour(editor));
  for (std::int32_t row = 0; row < kSysexRowsShown; ++row) {
    for (std::int32_t column = 0; column < kSysexBytesPerRow; ++column) DrawCell(editor, row, column);
  }
  return kHandled;
}

// The Roland row is the one that can change a byte, so it alone asks for a new drawing, whatever
// its question was answered.
void RunFunctions(SysexEditor& editor) {
  const MenuRow rows[] = {
      {"Check Sysex", [&] { CheckSysexInEditor(editor.bytes); }},
      {"#"},
      {"Roland Checksum",
       [&] {
         PutRolandChecksum(editor.bytes);
         InvalidateFrame(editor);
       }},
      {"Other Checksum", [&] { AskOtherChecksum(editor.bytes); }},
  };
  PopUpRowsAtMouse("Functions", rows);
}

std::int32_t HandleSysexEditorEvent(Frame& frame) {
  auto& editor = static_cast<SysexEditor&>(frame);
  if (CurrentEvent.kind == kDraw) return DrawSysexEditor(editor);
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCloseButtonCode)) != 0) {
    CloseIactor(editor);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("SysexEditor");
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kSysexFunctionsCode)) != 0) {
    RunFunctions(editor);
    return kHandled;
  }
  if (IsScrollEvent(kScrollCode) != 0) {
    // Scrolling moves the view but not the cursor, which may leave the visible rows; the next
    // arrow key brings the view back to it.
    editor.firstRow = editor.scrollBar.viewStart;
    InvalidateFrame(editor);
    return kHandled;
  }
  if (CurrentEvent.kind == kKeyDown && SysexEditorKey(editor, CurrentKey(), CurrentEvent.shift != 0)) return kHandled;
  return kNotHandled;
}

// Bytes of the message a '+' or '-' may change: never the two ends.
bool IsInnerByte(const SysexEditor& editor, std::int32_t index) { return index > 0 && index < ByteCount(editor) - 1; }

}  // namespace

std::int32_t SysexCursorIndex(const SysexEditor& editor) {
  return editor.cursorRow * kSysexBytesPerRow + editor.cursorColumn;
}

// Cursor keys break out of the switch to the view adjustment at the end, while '+' and '-' return
// early because the cursor stays put. Left and right stop at the ends of the row and do not wrap.
bool SysexEditorKey(SysexEditor& editor, std::int32_t key, bool shift) {
  switch (key) {
    case kKeyHome: editor.cursorRow = editor.cursorColumn = editor.firstRow = 0; break;
    case kKeyArrowUp: editor.cursorRow = std::max(editor.cursorRow - 1, 0); break;
    case kKeyArrowLeft: editor.cursorColumn = std::max(editor.cursorColumn - 1, 0); break;
    // The outer max matters for an empty message: rowCount is 0 there, and the row would become
    // -1.
    case kKeyArrowDown: editor.cursorRow = std::max(std::min(editor.cursorRow + 1, editor.rowCount - 1), 0); break;
    case kKeyArrowRight: editor.cursorColumn = std::min(editor.cursorColumn + 1, kSysexBytesPerRow - 1); break;
    case '+':
    case '-': {
      const std::int32_t index = SysexCursorIndex(editor);
      // The key counts as handled even when nothing may change: on an end byte, or behind the last
      // byte, as with 12 bytes and the cursor at row 1, column 9, which is index 19.
      if (!IsInnerByte(editor, index)) return true;
      std::uint8_t& byte = editor.bytes[static_cast<std::size_t>(index)];
      const std::int32_t step = (shift ? 16 : 1) * (key == '+' ? 1 : -1);
      // The bounds keep a step from making a status byte: 0x7A raised by 16 would be 138 and
      // becomes 127.
      byte = static_cast<std::uint8_t>(std::clamp(byte + step, 0, 127));
      InvalidateFrame(editor);
      return true;
    }
    default: return false;
  }
  // Moves the view just far enough to show the cursor: with firstRow 0, row 8 lies below the eight
  // shown, and firstRow becomes 1.
  if (editor.cursorRow < editor.firstRow) editor.firstRow = editor.cursorRow;
  if (editor.cursorRow >= editor.firstRow + kSysexRowsShown) editor.firstRow = editor.cursorRow - (kSysexRowsShown - 1);
  FollowCursor(editor);
  return true;
}

void CheckSysexInEditor(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> faults;
  // CheckSysex gives -1 for a sound message and 0 for a faulty one, so nonzero is the good case.
  if (CheckSysex(bytes, &faults) != 0) return ShowBriefMessage("Sysex OK");
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  ShowTextInWindow("Sysex Errors", text);
}

void PutRolandChecksum(std::span<std::uint8_t> bytes) {
  // The checksum sits before the end byte and covers the bytes after the
  // five of the header: a shorter message has no room for it.
  if (bytes.size() < kShortestRolandMessage) return ShowBriefMessage("Too short for a Roland checksum");
  // For F0 41 10 42 12 40 00 7F 00 41 F7 the range is 40 00 7F 00, its sum is BF, and the low 7
  // bits of minus BF are 41.
  const std::int32_t k = SysexChecksum(static_cast<std::int32_t>(ChecksumKind::Adding), RolandChecksumRange(bytes));
  char hex[3];
  HexByte(static_cast<std::uint8_t>(k), hex);
  Question_yn("Checksum = %s\nPut in Sysex ?", hex);
  if (AnswerKey() == kYesKey) bytes[bytes.size() - 2] = static_cast<std::uint8_t>(k);
}

std::int32_t RangeChecksum(std::span<const std::uint8_t> bytes, std::int32_t kind, std::int32_t from, std::int32_t to) {
  const auto count = static_cast<std::int32_t>(bytes.size());
  // Tested before the conversion to unsigned sizes, because subspan requires a range inside the
  // message. Both ends count, so 5 to 8 covers four bytes.
  if (from < 0 || to < from || to >= count) return 0;
  return SysexChecksum(kind, bytes.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1)));
}

// Shows the checksum without writing it into the message.
void AskOtherChecksum(std::span<const std::uint8_t> bytes) {
  static constexpr char kKinds[2][16] = {"By Adding", "By Xoring"};
  // Without bytes the last index would be -1, and the From and To fields would have no valid
  // range.
  if (bytes.empty()) return;
  const std::int32_t last = static_cast<std::int32_t>(bytes.size()) - 1;
  std::int32_t kind = 0;
  std::int32_t from = 0;
  std::int32_t to = 0;
  FramedUpdate dialog;
  dialog.placement = kPlaceAtMouse;
  InitIntListField(*AddUpdater(dialog), "Type", &kind, kKinds, 2, 16, 0);
  InitIntField(*AddUpdater(dialog), "From", &from, 0, last);
  InitIntField(*AddUpdater(dialog), "To", &to, 0, last);
  RunFramedUpdate(dialog, -1, -1, "Other Checksum");
  if (dialog.resultByte != kFramedUpdateOk) return;
  char hex[3];
  HexByte(static_cast<std::uint8_t>(RangeChecksum(bytes, kind, from, to)), hex);
  Message("Checksum = %s", hex);
}

void SetupSysexEditor(SysexEditor& editor, std::span<std::uint8_t> bytes) {
  editor.bytes = bytes;
  // Rounds up: 12 bytes make (12 + 9) / 10 = 2 rows, and no bytes make none.
  editor.rowCount = (ByteCount(editor) + kSysexBytesPerRow - 1) / kSysexBytesPerRow;
  editor.firstRow = editor.cursorRow = editor.cursorColumn = 0;
  char title[kFormatCapacity];
  Format("Edit Sysex -> %l bytes", title, ByteCount(editor));
  const std::int32_t height = kSysexRowsShown * RowHeight();
  const std::int32_t width = 40 * DigitWidth() + kScrollBarWidth;
  SetupFrame(editor, title, nullptr, height, width, HandleSysexEditorEvent);
  OpenScrollBar(editor.scrollBar, height, kVertical, 0, editor.rowCount, kScrollCode);
  SetScrollView(editor.scrollBar, 0, kSysexRowsShown);
  OpenIactor(editor.scrollBar, &editor, 0, width - kScrollBarWidth);
  Iactor* const row[] = {&editor.buttons[0], &editor.buttons[1], &editor.buttons[2]};
  AddButtonRow(editor, row, 2,
               {{"Functions", kSysexFunctionsCode}, {"Close", kCloseButtonCode}, {"Help", kHelpButtonCode}});
  FitFrame(editor, -1, -1);
}

void RunSysexEditor(SysexEditor& editor, std::span<std::uint8_t> bytes) {
  SetupSysexEditor(editor, bytes);
  OpenIactor(editor, nullptr, -1, -1);
  CentreFrame(editor);
  RunModal(editor);
  // The handler closes the window itself for its keys and button; this covers a run that ended
  // with the window still open.
  if (editor.IsOpen()) CloseIactor(editor);
}

void OpenSysexEditor(std::span<std::uint8_t> bytes) {
  const auto editor = std::make_unique<SysexEditor>();
  RunSysexEditor(*editor, bytes);
}

}  // namespace velto
