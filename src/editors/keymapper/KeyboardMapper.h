#pragma once
// The Keyboard Mapping window: the project's key map as a table, one row
// per MIDI key with the highest key at the top, a vertical keyboard that
// plays the keys, and the columns Mode, Sequence, Player, Trp, Quantize and
// Edit whose cells edit each key. A movable top-level frame of its own,
// opened by the Tools menu's "Keyboard Mapper" (XTKM) and its FastKey.
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/regions/Rect.h"
#include "gui/fonts/Font.h"
#include "gui/objects/TextLabel.h"
#include "gui/screen/Frame.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Part;
struct Sequence;

enum KeyMapperColumn : std::int32_t {
  kMapModeColumn,
  kMapSequenceColumn,
  kMapPlayerColumn,
  kMapTransposeColumn,
  kMapQuantizeColumn,
  kMapEditColumn,
  kKeyMapperColumns
};
inline constexpr std::int32_t kKeyboardColumn = -1;  // the keys at the left
inline constexpr std::int32_t kKeyMapperRows = 24;
inline constexpr std::int32_t kKeyMapperBarCode = 1;
inline constexpr FourCC kMapperOptionsCode = MakeCode("XTRA");

class KeyboardMapperWindow : public Frame {
 public:
  std::int32_t firstLane = 0;   // lowest key shown
  std::int32_t endLane = 24;    // one above the highest key shown
  std::int32_t rowCount = kKeyMapperRows;
  std::int32_t rowHeight = 16;
  std::int32_t currentKey = 0;
  FontSize font = kMediumFont;
  std::int32_t titleHeight = 0;  // the table body starts here
  std::array<std::int32_t, kKeyMapperColumns + 1> columnLeft{};  // and the table's right edge
  std::array<TextLabel, kKeyMapperColumns> titles;
  ScrollBar keyBar;
  std::array<Button, 3> buttons;  // Options, OK, Help
};

KeyboardMapperWindow& TheKeyboardMapper();
void DestroyKeyboardMapper();
// XTKM: brings the window to the front when it is open, else lays it out
// and opens it centred with the keyboard focus.
void OpenKeyboardMapper();
void InstallKeyboardMapperActions();

// ---- the table's geometry (client coordinates)
std::int32_t RowAtY(const KeyboardMapperWindow& window, std::int32_t y);
std::int32_t RowY(const KeyboardMapperWindow& window, std::int32_t key);
// The column under x: kKeyboardColumn, a KeyMapperColumn, or -2 outside.
std::int32_t KeyMapperColumnAt(const KeyboardMapperWindow& window, std::int32_t x);
Rect KeyMapperCell(const KeyboardMapperWindow& window, std::int32_t key, std::int32_t column);

// ---- texts
// "Key map " and the key's note name: the name of a sequence made for a key.
void KeyMapSequenceName(std::int32_t key, char* text);
const char* KeyModeText(std::uint8_t mode);
const char* KeyQuantizeText(std::int32_t quantize);
inline constexpr std::array<const char*, 3> kKeyModeTexts{"Chordal", "Gate Play", "Triggered"};
inline constexpr std::array<std::uint8_t, 3> kKeyModes{'C', 'G', 'T'};

// ---- what the window does (the event handler and tests call these)
// Selects a key's row; the project's current part becomes its part when it
// has a sequence, and stays as it is otherwise.
void SelectKeyRow(KeyboardMapperWindow& window, std::int32_t key);
// Moves the current key by `delta` (bounded to 0..127), scrolling the table
// so that a key leaving the shown rows ends up in its middle.
void MoveCurrentKey(KeyboardMapperWindow& window, std::int32_t delta);
// The scroll bar moved: the highest key shown follows it.
void FollowKeyBar(KeyboardMapperWindow& window);
// Keys `lowest` to `highest` play `sequence` in `mode` with transposes from
// `first` growing by `step` a key, each held to -127..127.
void AssignKeyRange(std::int32_t lowest, std::int32_t highest, std::uint8_t mode, Sequence* sequence,
                    std::int32_t first, std::int32_t step);
// Every key lets go of its sequence and the key map is made anew.
void InitializeKeyMap();
// The key lets go of its sequence; with `deleteIt` the sequence also leaves
// the project.
void ReleaseKey(std::int32_t key, bool deleteIt);
// The key plays `sequence` (null: none) through the player most parts of
// that sequence use.
void AssignKeySequence(std::int32_t key, Sequence* sequence);
// Options "Assign Chord": the key's sequence (made when it has none) takes
// the notes played on the MIDI input until the chord is let go.
void AssignChord(KeyboardMapperWindow& window);
void RunKeyMapperOptions(KeyboardMapperWindow& window);

// ---- the window's parts (shared by its files)
// The current project's part of a key (null without a project).
Part* MappedKeyPart(std::int32_t key);
// A new sequence of the project named for the key (null when none could be made).
Sequence* NewKeySequence(std::int32_t key);
std::int32_t KeyboardMapperCallback(Frame& frame);
void DrawKeyboardMapper(KeyboardMapperWindow& window);
void DrawKeyRow(KeyboardMapperWindow& window, std::int32_t key);
void RedrawKeyMapper(KeyboardMapperWindow& window);

}  // namespace velto
