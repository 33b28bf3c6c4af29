// What the Keyboard Mapping window does with its events: moving through
// the keys, the cells' editors, playing the keys, and the Options.
#include <algorithm>

#include "controls/ControlBasics.h"
#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/pools/ObjectPools.h"
#include "controls/text/Help.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/session/SoundFocus.h"
#include "editors/keymapper/KeyboardMapper.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/PressTracking.h"
#include "gui/skin/Layout.h"
#include "kernel/messages/Question.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Holds.h"
#include "realtime/door/KeyMap.h"
#include "shell/commands/ShellCommands.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

// Routes each event of the window through KeyboardMapperCallback, which tries its handlers in a
// fixed order and stops at the first that takes the event. A click in the table is turned into a
// key and a column, and the column picks the handler. The cell handlers first pass the key to
// SelectKeyRow, then look up its part and return early when they find nothing to edit. Changes go
// to the engine, the part or the project's key map, mostly followed by a redraw. The shared state
// is the window's currentKey and its visible range, firstLane up to but not including endLane.
constexpr std::uint32_t kKeyPlayerKinds = 0x27FFF;
// The row order must match kKeyModes, because the row picked in Assign Range is used as an index
// into that table.
constexpr char kModeRows[3][12] = {"Chordal", "Gate Play", "Triggered"};
// The row index is itself the quantize value exchanged with the engine, so "Next 8th" is 4 and
// reordering the rows would change what a choice means. A text may have at most 15 characters,
// since each row is 16 bytes with its terminator.
constexpr char kQuantizeRows[9][16] = {"Free",     "Nearest 16th", "Next 16th", "Nearest 8th", "Next 8th",
                                       "Nearest beat", "Next beat", "Nearest bar", "Next bar"};

// Polls before testing, so the decision rests on a fresh button state and not on the one stored
// with the click. It blocks until all buttons are up.
void HoldUntilButtonsUp() {
  do {
    PollMouse();
  } while (CurrentEvent.mouse.buttons != 0);
}

bool KeyModifierHeld() { return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0; }

// endLane is exclusive and is clamped so that a full page of rows stays within keys 0 to 127;
// rowCount must not exceed 128. The scroll bar counts downwards from the highest key: with 40 rows
// and endLane 100, the keys are 60 to 99 and the bar shows 28 to 68.
void ShowKeyRange(KeyboardMapperWindow& window, std::int32_t endLane) {
  window.endLane = std::clamp(endLane, window.rowCount, 128);
  window.firstLane = window.endLane - window.rowCount;
  if (window.keyBar.IsOpen()) SetScrollView(window.keyBar, 128 - window.endLane, 128 - window.firstLane);
  RedrawKeyMapper(window);
}

// The one-field editors open on the cell, in screen coordinates.
Rect KeyCellOnScreen(const KeyboardMapperWindow& window, std::int32_t key, std::int32_t column) {
  Rect cell = KeyMapperCell(window, key, column);
  cell.top = static_cast<std::int16_t>(cell.top + ClientOriginY(window));
  cell.left = static_cast<std::int16_t>(cell.left + ClientOriginX(window));
  return cell;
}

void PlayKeyWhileHeld(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  EngineTriggerKey(part, 127);
  // Blocks here while the key sounds; the part that was started is the one stopped afterwards.
  HoldUntilButtonsUp();
  EngineStopKey(part);
}

void ChooseMode(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  const std::int32_t chosen = ChooseFromList(nullptr, {kKeyModeTexts[0], kKeyModeTexts[1], kKeyModeTexts[2]});
  // Looked up after the list has closed. A choice outside 0 to 2 leaves the mode alone and must
  // not reach the kKeyModes index.
  Part* part = MappedKeyPart(key);
  if (chosen < 0 || chosen > 2 || part == nullptr) return;
  EngineSetKeyMode(part, kKeyModes[static_cast<std::size_t>(chosen)]);
  RedrawKeyMapper(window);
}

void ChooseSequence(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  // With Shift, Control or Alt held the click makes a new sequence at once; otherwise the pool
  // opens on the key's present one.
  Sequence* chosen = KeyModifierHeld() ? NewKeySequence(key) : OpenSequencePool(part->sequence, false);
  if (chosen != nullptr && chosen != part->sequence) AssignKeySequence(key, chosen);
  // Selecting again matters for a key that had no sequence before: the first call left the current
  // part alone, and this one can make the key's part current.
  SelectKeyRow(window, key);
  RedrawKeyMapper(window);
}

void EditPlayer(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // The dialog edits this local copy, so the key map stays unchanged unless it closes with OK.
  PlayerId player = project->keyMap.trackPlayers[key];
  FramedUpdate dialog;
  InitSoundField(*AddUpdater(dialog), nullptr, &player, kKeyPlayerKinds, kPartPlayerContext);
  const Rect cell = KeyCellOnScreen(window, key, kMapPlayerColumn);
  RunFramedUpdate(dialog, cell.top - 8, cell.left - 8, nullptr);
  // The current project is compared again because it may have changed while the dialog ran; the
  // player must not be written into a project that is no longer current.
  if (dialog.resultByte == kFramedUpdateOk && CurrentProject() == project) {
    // The hold lasts to the end of this block and so covers just the write to the key map.
    const RealTimeHold hold;
    project->keyMap.trackPlayers[key] = player;
  }
  RedrawKeyMapper(window);
}

void EditTranspose(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  auto transpose = static_cast<std::int8_t>(part->transpose);
  FramedUpdate dialog;
  InitByteField(*AddUpdater(dialog), nullptr, &transpose, -127, 127);
  const Rect cell = KeyCellOnScreen(window, key, kMapTransposeColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, nullptr);
  if (dialog.resultByte == kFramedUpdateOk) SetPartTranspose(part, std::clamp<int>(transpose, -127, 127));
  RedrawKeyMapper(window);
}

void EditQuantize(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  // Waits for the click to end before the dialog opens.
  HoldUntilButtonsUp();
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  auto quantize = static_cast<std::int16_t>(EngineKeyQuantize(part));
  FramedUpdate dialog;
  InitWordListField(*AddUpdater(dialog), nullptr, &quantize, kQuantizeRows, 9, sizeof kQuantizeRows[0], 0);
  const Rect cell = KeyCellOnScreen(window, key, kMapQuantizeColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, nullptr);
  if (dialog.resultByte == kFramedUpdateOk) EngineSetKeyQuantize(part, quantize);
  RedrawKeyMapper(window);
}

// The Edit cell: a key without a sequence gets a new one, so there is
// always something to edit; leaving the editor comes back here.
void EditKeySequence(KeyboardMapperWindow& window, std::int32_t key) {
  SelectKeyRow(window, key);
  const Rect cell = KeyMapperCell(window, key, kMapEditColumn);
  if (!TrackLayoutButton(window, cell, GetLayout(&EditorsLayouts[kKeybMapperEditButtonLayout]), "Edit",
                         window.font)) {
    return;
  }
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  if (part->sequence == nullptr) {
    Sequence* sequence = NewKeySequence(key);
    if (sequence == nullptr) return;
    AssignKeySequence(key, sequence);
    // The key had no sequence at the first call, so its part was not made current then. It is
    // selected again now, before the part editor opens.
    SelectKeyRow(window, key);
  }
  RestoreMinimisedFrame(StructureFrame());
  OpenPartEditor();
}

bool HandleTableClick(KeyboardMapperWindow& window) {
  const std::int32_t body = window.rowCount * window.rowHeight;
  // The area starts below the titles, and the extra entry in columnLeft after the last column
  // gives its right edge. A left click inside it counts as handled even when its column has no
  // action.
  if (IsLeftClickIn(window.titleHeight, 0, body, window.columnLeft[kKeyMapperColumns]) == 0) return false;
  const std::int32_t key = RowAtY(window, MouseY());
  switch (KeyMapperColumnAt(window, MouseX())) {
    case kKeyboardColumn: PlayKeyWhileHeld(window, key); break;
    case kMapModeColumn: ChooseMode(window, key); break;
    case kMapSequenceColumn: ChooseSequence(window, key); break;
    case kMapPlayerColumn: EditPlayer(window, key); break;
    case kMapTransposeColumn: EditTranspose(window, key); break;
    case kMapQuantizeColumn: EditQuantize(window, key); break;
    case kMapEditColumn: EditKeySequence(window, key); break;
    default: break;
  }
  return true;
}

void DeleteKey(KeyboardMapperWindow& window, bool shift) {
  Part* part = MappedKeyPart(window.currentKey);
  if (part != nullptr && part->sequence != nullptr) {
    bool deleteIt = false;
    // Without Shift the key is released and its sequence is not deleted from the project. With
    // Shift, an answer other than yes still releases the key, but without the deletion.
    if (shift) {
      Question_yn("Delete out of project ?");
      deleteIt = AnswerKey() == kYesKey;
    }
    ReleaseKey(window.currentKey, deleteIt);
  }
  // Runs even when the key had no sequence to release, so Delete leaves no current part as long as
  // there is a project.
  if (CurrentProject() != nullptr) SetCurrentPart(nullptr, false);
  RedrawKeyMapper(window);
}

// Options "Assign Range".
void RunAssignRange(KeyboardMapperWindow& window) {
  std::int8_t lowest = 0, highest = 127, first = 0, step = 0;
  std::int16_t mode = 0;
  FramedUpdate dialog;
  InitMidiData1Field(*AddUpdater(dialog), "Lowest  key", &lowest, 'K');
  InitMidiData1Field(*AddUpdater(dialog), "Highest key", &highest, 'K');
  InitWordListField(*AddUpdater(dialog), "Modus", &mode, kModeRows, 3, sizeof kModeRows[0], 0);
  InitByteField(*AddUpdater(dialog), "XPose 1st", &first, -127, 127);
  InitByteField(*AddUpdater(dialog), "XPose inc", &step, -127, 127);
  dialog.placement = kPlaceCentred;
  RunFramedUpdate(dialog, -1, -1, "Assign Range");
  if (dialog.resultByte != kFramedUpdateOk) return;
  // The sequence is asked for after the dialog's OK, and nothing is assigned until both steps
  // succeed, so backing out of either leaves the keys as they were.
  Sequence* sequence = OpenSequencePool(nullptr, false);
  if (sequence == nullptr) return;
  AssignKeyRange(lowest, highest, kKeyModes[static_cast<std::size_t>(std::clamp<int>(mode, 0, 2))], sequence, first,
                 step);
  RedrawKeyMapper(window);
}

}  // namespace

// Clamps the key before storing it, so 130 becomes 127, and moves the row even when the key has no
// part.
void SelectKeyRow(KeyboardMapperWindow& window, std::int32_t key) {
  window.currentKey = std::clamp(key, 0, 127);
  Part* part = MappedKeyPart(window.currentKey);
  // A key without a sequence leaves the current part alone: were it
  // cleared, the sequence editor showing it would give the Structure Frame
  // to the Song Composer while the user picks the key's sequence.
  if (CurrentProject() != nullptr && part != nullptr && part->sequence != nullptr) SetCurrentPart(part, false);
  RedrawKeyMapper(window);
}

void MoveCurrentKey(KeyboardMapperWindow& window, std::int32_t delta) {
  const std::int32_t key = std::clamp(window.currentKey + delta, 0, 127);
  if (key == window.currentKey) return;
  SelectKeyRow(window, key);
  // Scrolls only when the key leaves the visible range, and then puts it near the middle. With 40
  // rows showing 60 to 99, moving up to key 100 shows 80 to 119, and moving down to key 59 shows
  // 39 to 78. Near the bottom the max keeps the start at 0.
  if (key >= window.endLane) ShowKeyRange(window, key + window.rowCount / 2);
  if (key < window.firstLane) ShowKeyRange(window, std::max(key - window.rowCount / 2, 0) + window.rowCount);
}

// The inverse of the bar position set in ShowKeyRange: a view start of 28 gives endLane 100.
void FollowKeyBar(KeyboardMapperWindow& window) { ShowKeyRange(window, 128 - window.keyBar.viewStart); }

// The rows live on this stack frame and their actions capture the window by reference, so they are
// valid only during this call.
void RunKeyMapperOptions(KeyboardMapperWindow& window) {
  const MenuRow rows[] = {
      {"Assign Chord", [&] { AssignChord(window); }},
      {"Assign Range", [&] { RunAssignRange(window); }},
      {"Initialize",
       [&] {
         InitializeKeyMap();
         RedrawKeyMapper(window);
       }},
  };
  PopUpRowsNearMouse(nullptr, rows);
}

std::int32_t KeyboardMapperCallback(Frame& frame) {
  auto& window = static_cast<KeyboardMapperWindow&>(frame);
  if (CurrentEvent.kind == kDraw) {
    DrawKeyboardMapper(window);
    return kHandled;
  }
  // Global keys come first, so a key taken there never reaches the window's own keys below.
  if (CurrentEvent.kind == kKeyDown && HandleGlobalKey() != 0) return kHandled;
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    CloseIactor(window);
    return kHandled;
  }
  const std::int32_t page = window.rowCount;
  const struct {
    // Up adds to the key because higher keys are drawn further up. A page is the number of visible
    // rows, and a move at either end of the keyboard still counts as handled.
    std::int32_t key;
    std::int32_t delta;
  } moves[] = {{kKeyArrowUp, 1}, {kKeyArrowDown, -1}, {kKeyPageUp, page}, {kKeyPageDown, -page}};
  for (const auto& move : moves) {
    if (IsKey(move.key) == 0) continue;
    MoveCurrentKey(window, move.delta);
    return kHandled;
  }
  if (IsScrollEvent(kKeyMapperBarCode) != 0) {
    FollowKeyBar(window);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0) {
    DeleteKey(window, CurrentEvent.shift != 0);
    return kHandled;
  }
  if (HandleTableClick(window)) return kHandled;
  if (IsButtonEvent(static_cast<std::int32_t>(kMapperOptionsCode)) != 0) {
    RunKeyMapperOptions(window);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("ToolsMenu:KeyboardMapper");
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
