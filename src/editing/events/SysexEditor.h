#pragma once
// The Sysex editor: the bytes of one system-exclusive message as a
// hexadecimal and character dump, ten bytes a row, with a cursor that raises
// or lowers the data bytes, a check of the message and two checksum
// functions. It works on the message's bytes directly; their count never
// changes here.
#include <array>
#include <cstdint>
#include <span>

#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr std::int32_t kSysexBytesPerRow = 10;
inline constexpr std::int32_t kSysexRowsShown = 8;
inline constexpr FourCC kSysexFunctionsCode = MakeCode("FUNX");

class SysexEditor : public Frame {
 public:
  std::span<std::uint8_t> bytes;
  std::int32_t rowCount = 0;
  std::int32_t firstRow = 0;
  std::int32_t cursorRow = 0;
  std::int32_t cursorColumn = 0;
  ScrollBar scrollBar;
  std::array<Button, 3> buttons;  // Functions, Close, Help
};

// Builds the editor on the bytes, runs it modally and destroys it.
void OpenSysexEditor(std::span<std::uint8_t> bytes);
// Sets the editor up on the bytes, opens it centred and runs it.
void RunSysexEditor(SysexEditor& editor, std::span<std::uint8_t> bytes);
// Sets the fields and lays the window out without showing it.
void SetupSysexEditor(SysexEditor& editor, std::span<std::uint8_t> bytes);

// What the keys do: Home, the arrows and '+' / '-' (by 16 with Shift).
// True when the key was one of them.
bool SysexEditorKey(SysexEditor& editor, std::int32_t key, bool shift);
// The index of the cursor byte (it may lie behind the last byte).
std::int32_t SysexCursorIndex(const SysexEditor& editor);

// The three functions of the Functions list.
void CheckSysexInEditor(std::span<const std::uint8_t> bytes);
// Asks to put the Roland checksum in before the end byte; a message too
// short to hold one is refused with a brief message and left as it is.
void PutRolandChecksum(std::span<std::uint8_t> bytes);
// The adding (kind 0) or XOR (kind 1) checksum of the bytes from..to
// inclusive; 0 when to lies before from or outside the message.
std::int32_t RangeChecksum(std::span<const std::uint8_t> bytes, std::int32_t kind, std::int32_t from, std::int32_t to);
void AskOtherChecksum(std::span<const std::uint8_t> bytes);

}  // namespace velto
