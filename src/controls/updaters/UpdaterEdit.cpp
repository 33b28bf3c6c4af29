/*
 * Handles the input and value changes of one updater field, from the incoming event to the stored
 * variable. HandleEvent offers each event to the field's editCallback first, then deals with
 * initialisation, focus and layout editing, and passes the rest on by storage: text, pointer or
 * number. Integer changes go through SetUpdaterValue, which clamps, stores and tells the parent.
 * GainFocus must run before editing, since it pads the text, saves the undo copy and claims the
 * type-ahead; LoseFocus reverses the padding and releases the type-ahead. The undo values,
 * MidiLearning and TypeAhead are shared by all fields.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "controls/updaters/ChooseColour.h"
#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "controls/choosers/TypeAhead.h"
#include "controls/updaters/Updater.h"
#include "controls/updaters/UpdaterPullDown.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "gui/events/MidiRing.h"
#include "gui/screen/Screen.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/Clipboard.h"
#include "kernel/system/PlatformIds.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {

// Shared by all fields: a field with a learnKind adopts this state when it gains the focus, so
// learning stays on while moving from field to field.
bool MidiLearning = false;
// One undo text for all fields, overwritten whenever a text field gains the focus. It holds the
// padded form of the text.
std::array<char, kEntryTextCapacity> UpdaterUndoText{};
// The numeric counterpart, taken when a field without a text buffer gains the focus and exchanged
// by Swap.
std::int32_t UpdaterUndoValue = 0;

namespace {

void Redraw(Updater& u) {
  if (u.IsShown()) DrawUpdaterValue(u, false);
}

void Changed(Updater& u) { SendEventToParent(u, kValueField, kValueChanged); }

bool NoModifier() {
  return CurrentEvent.shift == 0 && CurrentEvent.control == 0 && CurrentEvent.alt == 0 && CurrentEvent.cmd == 0;
}

// Control on WIN, the fourth modifier (Command) on MAC.
bool EditModifier() { return PlatformCode == MakeCode("MAC") ? CurrentEvent.cmd != 0 : CurrentEvent.control != 0; }

// CurrentKey is compared with capital letters here, so pass 'Z', not 'z'.
bool EditKey(char letter) { return EditModifier() && CurrentKey() == letter; }

// Yields 0 for any event that is not a key press, so range tests on the result fail for mouse and
// MIDI events without a separate check.
std::int32_t RawKey() { return CurrentEvent.kind == kKeyDown ? static_cast<std::int32_t>(CurrentEvent.subKind) : 0; }

bool IsPlainKey(std::int32_t code) { return IsKey(code) != 0 && NoModifier(); }

// ---- text fields: the buffer holds exactly `maximum` characters while the
// field has the focus.

std::int32_t TextLength(const Updater& u) { return std::clamp(u.maximum, 0, kEntryTextCapacity - 1); }
char* Buffer(Updater& u) { return static_cast<char*>(u.variable); }

void EnsurePadded(Updater& u) { PadWithBlanks(Buffer(u), TextLength(u)); }

// Removes the character at the cursor and fills the gap at the end with a blank, which keeps the
// length constant. With "ABCD" and the cursor at 1 the result is "ACD ".
void ShiftLeft(Updater& u) {
  const std::int32_t n = TextLength(u), c = u.cursor;
  if (c >= n) return;
  std::memmove(Buffer(u) + c, Buffer(u) + c + 1, static_cast<std::size_t>(n - c - 1));
  Buffer(u)[n - 1] = ' ';
}

// Makes room at the cursor; the last character drops out. With "ABC " and the cursor at 1 the
// buffer becomes "ABBC", so the caller must overwrite position 1 itself.
void ShiftRight(Updater& u) {
  const std::int32_t n = TextLength(u), c = u.cursor;
  if (c >= n) return;
  std::memmove(Buffer(u) + c + 1, Buffer(u) + c, static_cast<std::size_t>(n - c - 1));
}

// An empty text counts as blank too.
bool AllBlank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

// After the last character that is not a blank (the buffer is padded while
// the field has the focus).
void CursorBehindText(Updater& u) {
  const std::int32_t n = TextLength(u);
  std::int32_t length = std::min(StrLength(Buffer(u)), n);
  while (length > 0 && Buffer(u)[length - 1] == ' ') --length;
  // The cursor stays on an existing position: a full field of 4 characters gives 3, not 4, and a
  // field of length 0 gives 0.
  u.cursor = static_cast<std::int16_t>(std::clamp(length, 0, std::max(n - 1, 0)));
}

// Expects the mouse position already converted to local coordinates, which HandleTextKey does just
// before.
void ClickIntoText(Updater& u) {
  const Rect area = UpdaterValueTextArea(u);
  const std::int32_t x = CurrentEvent.mouse.localX - area.left - GetLayout(u.valueLayout).leftMargin;
  const std::int32_t n = TextLength(u);
  std::int32_t index = x < 0 ? 0 : CharIndexAtWidth(Buffer(u), std::clamp<std::int32_t>(u.font, 0, 2), x);
  // A negative index is taken as a click behind the text and becomes the last position. The loop
  // below then walks back over blanks, so in "AB      " a click far to the right lands on the B at
  // index 1.
  if (index < 0) index = std::max(n - 1, 0);
  while (index > 0 && Buffer(u)[index] == ' ') --index;
  u.cursor = static_cast<std::int16_t>(index);
  Redraw(u);
  WaitMouseReleased();
}

void Paste(Updater& u) {
  char pasted[kEntryTextCapacity] = {};
  if (Failed(PasteText(pasted, kEntryTextCapacity - 1, true))) return;  // nothing to paste: the text stays
  // Cut to the field's length. The cursor is placed before padding, and CursorBehindText copes
  // with both forms because it stops at the terminator as well as at blanks.
  StrCopy(pasted, Buffer(u), TextLength(u));
  CursorBehindText(u);
  EnsurePadded(u);
}

// Serves both cut and copy; clear tells them apart. A trimmed copy goes to the clipboard, so the
// padding does not travel with it.
void Cut(Updater& u, bool clear) {
  char trimmed[kEntryTextCapacity] = {};
  StrCopy(Buffer(u), trimmed, TextLength(u));
  TrimBlanks(trimmed);
  // The field is emptied only after the clipboard has taken the text, so a failed copy loses
  // nothing.
  if (!Succeeded(CopyText(trimmed)) || !clear) return;
  std::memset(Buffer(u), ' ', static_cast<std::size_t>(TextLength(u)));
  u.cursor = 0;
}

// One text key; true when it was one.
bool HandleTextKey(Updater& u) {
  if (u.variable == nullptr) return false;
  if (IsClickOnIactor(u) != 0) {
    ToLocalMouse(u);
    ClickIntoText(u);
    return true;
  }
  if (CurrentEvent.kind != kKeyDown) return false;
  EnsurePadded(u);
  const std::int32_t n = TextLength(u);
  bool changed = true;
  // A key press ends the selection, whatever the key; only the select-all branch below sets it
  // again.
  const bool selected = std::exchange(u.textSelected, false);
  const bool typed = RawKey() >= 32 && RawKey() <= 255 && !EditModifier();
  if (selected && (typed || IsKey(kKeyBackspace) != 0 || IsKey(kKeyDelete) != 0)) {
    // What is typed over the selection replaces the whole text.
    std::memset(Buffer(u), ' ', static_cast<std::size_t>(n));
    u.cursor = 0;
    // Backspace and Delete are finished once the text is gone. A typed character carries on to the
    // insert branch, which puts it at position 0.
    if (!typed) {
      Redraw(u);
      Changed(u);
      return true;
    }
  }
  if (EditKey('A')) {
    // A blank field is not marked as selected, as there is nothing to replace.
    u.textSelected = StrLength(Buffer(u)) > 0 && !AllBlank(Buffer(u));
    CursorBehindText(u);
    changed = false;
  } else if (IsPlainKey(kKeyEnd)) {
    CursorBehindText(u);
    changed = false;
  } else if (EditKey('Z')) {
    // Undo exchanges the two texts instead of just restoring one, so pressing the key a second
    // time brings the newer text back.
    std::array<char, kEntryTextCapacity> text{};
    StrCopy(Buffer(u), text.data(), n);
    StrCopy(UpdaterUndoText.data(), Buffer(u), n);
    EnsurePadded(u);
    UpdaterUndoText = text;
  } else if (IsKey(kKeyBackspace) != 0) {
    // At position 0 there is nothing before the cursor, so the text stays as it is.
    if (u.cursor > 0) {
      --u.cursor;
      ShiftLeft(u);
    }
  } else if (IsKey(kKeyInsert) != 0) {
    ShiftRight(u);
    if (u.cursor < n) Buffer(u)[u.cursor] = ' ';
  } else if (IsKey(kKeyDelete) != 0) {
    ShiftLeft(u);
  } else if (IsPlainKey(kKeyHome)) {
    std::memset(Buffer(u), ' ', static_cast<std::size_t>(n));
    u.cursor = 0;
    changed = false;
  } else if (IsKey(kKeyArrowLeft) != 0) {
    if (u.cursor > 0) --u.cursor;
    changed = false;
  } else if (IsKey(kKeyArrowRight) != 0) {
    if (u.cursor < n - 1) ++u.cursor;
    changed = false;
  } else if (EditKey('X')) {
    Cut(u, true);
  } else if (EditKey('C')) {
    Cut(u, false);
    return true;
  } else if (EditKey('V')) {
    Paste(u);
  } else if (RawKey() >= 32 && RawKey() <= 255 && !EditModifier()) {
    ShiftRight(u);
    // The last position is overwritten rather than passed: with n = 4 and the cursor at 3, each
    // further character replaces the one at 3.
    if (u.cursor < n) Buffer(u)[u.cursor] = static_cast<char>(RawKey());
    if (u.cursor < n - 1) ++u.cursor;
  } else {
    // Unused keys are reported as such so that the caller can return 0 for them.
    return false;
  }
  Redraw(u);
  if (changed) Changed(u);
  return true;
}

// ---- number fields

void ResetTyping(Updater& u) {
  EndTyping(u);
  if (u.pullDown != 0) TypeAheadSearch(TypeAhead, 0);
}

bool LargeStepForced(std::uint16_t other) { return (CurrentEvent.mouse.buttons & other) != 0; }

// Steps at once and again while a button is held: after 350 ms, then every
// 20 ms; the other button held as well makes the step large.
void RepeatStep(Updater& u, void (*stepper)(Updater&), std::uint16_t other) {
  // The first step follows the real Shift state; only the repeats look at the other button.
  // Setting CurrentEvent.shift makes the stepper use u.step instead of 1.
  bool first = true;
  RepeatWhileHeld(
      [&] {
        PollMouse();
        return IsMouseDown() != 0;
      },
      [&] {
        if (!first && LargeStepForced(other)) CurrentEvent.shift = -1;
        first = false;
        stepper(u);
        Redraw(u);
      });
}

bool IsDigitKey() { return RawKey() >= '0' && RawKey() <= '9'; }

// A character a number field may take as typed: printable, without Control,
// Alt or Command (Shift makes '#'), not a step key, not a digit while the
// type-ahead of a pull-down holds letters. Whether the field reads it is
// its own matter (TypeIntoField).
bool IsTypedCharacter(const Updater& u) {
  const std::int32_t key = RawKey();
  if (key < 33 || key > 126 || key == '+' || EditModifier() || CurrentEvent.alt != 0 || CurrentEvent.control != 0) {
    return false;
  }
  // A minus counts as typed only while a number is being entered; otherwise it falls through to
  // the step-down branch of HandleNumber.
  if (key == '-') return IsTyping(u);
  // Once letters have been searched for, digits continue the search, so an entry such as "Bank 2"
  // can be reached by typing.
  return !(IsDigitKey() && u.pullDown != 0 && TypeAhead.length > 0);
}

// A switch toggles by any digit; other fields take what is typed.
bool TypeCharacter(Updater& u) {
  if (u.IsSwitch()) {
    if (!IsDigitKey()) return false;
    StepUpdaterUp(u);
    Redraw(u);
    return true;
  }
  return TypeIntoField(u, static_cast<char>(RawKey()));
}

// Every value of the field, named by its value text.
void CountFieldValues(TypeAheadState& state) {
  ForEachUpdaterValue(*state.field, [&](std::int32_t index, const ChooserEntry& entry) {
    CountTypeAheadMatch(state, index, entry.text.data());
  });
}

// The type-ahead searches this field's values from now on.
void TakeFieldTypeAhead(Updater& u) {
  ClearTypeAhead();
  TypeAhead.source = TypeAheadState::Source::kField;
  TypeAhead.field = &u;
  TypeAhead.countFieldValues = CountFieldValues;
}

// The first value from the minimum up whose text begins with the typed keys.
void TypeAheadValue(Updater& u, std::int32_t key) {
  // Another field or a different kind of list may own the shared type-ahead, so it is claimed
  // again before the key is added.
  if (TypeAhead.source != TypeAheadState::Source::kField || TypeAhead.field != &u) TakeFieldTypeAhead(u);
  TypeAheadSearch(TypeAhead, key);
  if (TypeAhead.matches == 0) return;
  // firstMatch counts from the minimum. In a list that starts at -1, match 0 selects -1 and match
  // 3 selects 2. The sum is formed in 64 bits so that it cannot overflow before the cast.
  SetUpdaterValue(u, static_cast<std::int32_t>(std::int64_t{u.minimum} + TypeAhead.firstMatch));
  Redraw(u);
}

void SetWantsMidi(Updater& u, bool on) {
  if (on) {
    u.flags |= kTakesMidi;
    FlushMidiInput();
  } else {
    u.flags &= ~kTakesMidi;
  }
}

// Also reached by a click on the learn icon, hence the wait for the mouse button at the end.
void ToggleLearning(Updater& u) {
  MidiLearning = !MidiLearning;
  SetWantsMidi(u, MidiLearning);
  Redraw(u);
  WaitMouseReleased();
}

// Takes the value from an incoming MIDI message if it fits the field's learnKind; other messages
// leave the field alone.
void Learn(Updater& u) {
  const std::int32_t type = static_cast<std::int32_t>(CurrentEvent.subKind);
  const std::int32_t data1 = CurrentEvent.midi.data1 & 0x7F, data2 = CurrentEvent.midi.data2 & 0x7F;
  // In MIDI a note-on with velocity 0 means note-off, so releasing a key does not overwrite what
  // pressing it has just set.
  const bool noteOff = type == kMidiNote && data2 == 0;
  const bool noteOn = type == kMidiNote && data2 > 0;
  const bool controller = type == kMidiController;
  std::int32_t value = 0;
  bool matches = false;
  // Kinds '1' and '2' accept any message but a note-off, the others only their own type. For key
  // 60 with velocity 100, '1' and 'K' give 60, '2' and 'V' give 100, while 'C' and 'c' ignore it.
  switch (u.learnKind) {
    case '1': matches = !noteOff, value = data1; break;
    case '2': matches = !noteOff, value = data2; break;
    case 'C': matches = controller, value = data1; break;
    case 'c': matches = controller, value = data2; break;
    case 'K': matches = noteOn, value = data1; break;
    case 'V': matches = noteOn, value = data2; break;
    default: break;
  }
  if (!matches) return;
  SetUpdaterValue(u, value);
  Redraw(u);
}

// Exchanges the field's value with the saved one, so a second undo acts as a redo.
void Swap(Updater& u) {
  const std::int32_t value = GetUpdaterValue(u);
  SetUpdaterValue(u, UpdaterUndoValue);
  UpdaterUndoValue = value;
}

// Zero if the range contains it, otherwise the minimum: -64 to 63 gives 0, 1 to 16 gives 1.
std::int32_t HomeValue(const Updater& u) { return 0 < u.minimum || 0 > u.maximum ? u.minimum : 0; }

// Shift is left out on purpose of this test, because it selects the large step.
bool ModifiersAllowStep() { return CurrentEvent.control == 0 && CurrentEvent.alt == 0; }

// The key that opens a field's pull-down list.
bool IsListKey(const Updater& u) {
  return IsKey(kKeyArrowDown) != 0 && (!u.downLeavesList || CurrentEvent.alt != 0);
}

// The number keys and the mouse; true when the event was used.
bool HandleNumber(Updater& u) {
  // The order of the branches matters: typed characters come before steps and steps before the
  // type-ahead. Branches that do not return share the ending below, which closes any typing and
  // redraws.
  if (EditKey('Z')) {
    Swap(u);
  } else if (IsPlainKey(kKeyHome)) {
    SetUpdaterValue(u, HomeValue(u));
  } else if (IsPlainKey(kKeyEnd)) {
    SetUpdaterValue(u, u.maximum);
  } else if (ValueEditStyle == 1 && IsUpdaterValueClick(u)) {
    DragUpdaterValue(u, 1, u.step);
    Redraw(u);
    return true;
  } else if (IsTypedCharacter(u) && TypeCharacter(u)) {
    return true;
  } else if (IsPlainKey(kKeyBackspace) && EraseTyped(u)) {
    return true;
  } else if (ModifiersAllowStep() && (IsKey('-') != 0 || (IsLeftClick() != 0 && IsUpdaterValueClick(u)))) {
    if (CurrentEvent.kind == kKeyDown) {
      StepUpdaterDown(u);
      // Must follow the step, because SetUpdaterValue clears u.typed. The same minus key thus
      // lowers the value and may begin a negative number.
      StartNegativeTyping(u);
      Redraw(u);
    } else {
      RepeatStep(u, StepUpdaterDown, kRightButton);
    }
    return true;
  } else if (ModifiersAllowStep() && (IsKey('+') != 0 || (IsRightClick() != 0 && IsUpdaterValueClick(u)))) {
    if (CurrentEvent.kind == kKeyDown) {
      StepUpdaterUp(u);
      Redraw(u);
    } else {
      RepeatStep(u, StepUpdaterUp, kLeftButton);
    }
    return true;
  } else if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    // Widened to 64 bits before multiplying, then clamped. Three wheel units with Shift and a step
    // of 10 add 30.
    const std::int64_t amount = std::int64_t{CurrentEvent.mouse.wheel} * (CurrentEvent.shift != 0 ? u.step : 1);
    SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(GetUpdaterValue(u) + amount, INT32_MIN,
                                                                          INT32_MAX)));
  } else if (IsPlainKey(' ') && u.IsSwitch()) {
    StepUpdaterUp(u);
    Redraw(u);
    return true;
  } else if (u.pullDown != 0 && NoModifier() && RawKey() >= 32 && RawKey() <= 126 &&
             !(RawKey() == '*' && u.learnKind != 0)) {
    TypeAheadValue(u, RawKey());
    return true;
  } else if (u.pullDown != 0 && (IsListKey(u) || IsUpdaterListIconClick(u))) {
    RunUpdaterPullDown(u);
    return true;
  } else if (u.learnKind != 0 && (IsKey('*') != 0 || IsUpdaterLearnIconClick(u))) {
    ToggleLearning(u);
    return true;
  } else if (u.learnKind != 0 && CurrentEvent.kind == kMidi) {
    Learn(u);
    return true;
  } else if (IsClickOnIactor(u) != 0) {  // a click elsewhere is the parent's
    WaitMouseReleased();
    return true;
  } else {
    return false;
  }
  ResetTyping(u);
  Redraw(u);
  return true;
}

// Saves the undo state of the field; the text is padded before it is copied, so undo restores a
// text of full length.
void GainFocus(Updater& u) {
  u.textSelected = false;
  if (u.IsTextKind() && u.variable != nullptr) {
    CursorBehindText(u);
    EnsurePadded(u);
    StrCopy(Buffer(u), UpdaterUndoText.data(), TextLength(u));
  } else {
    UpdaterUndoValue = GetUpdaterValue(u);
    u.typed = {};
  }
  if (u.pullDown != 0) TakeFieldTypeAhead(u);
  if (u.learnKind != 0) SetWantsMidi(u, MidiLearning);
  SendEventToParent(u, kValueField, kFocusGained);
}

void LoseFocus(Updater& u) {
  u.textSelected = false;
  if (u.IsTextKind() && u.variable != nullptr) StripTrailing(Buffer(u), ' ');
  EndTyping(u);
  // Only a search that still points to this field is dropped; one that another field has claimed
  // meanwhile survives.
  if (TypeAhead.field == &u) ClearTypeAhead();
  SendEventToParent(u, kValueField, kFocusLost);
}

// Pointer fields take no typing or steps. Their value comes from clickCallback, or is reset to 0
// by a few keys if subKind is '0'.
bool HandlePointer(Updater& u) {
  if (IsUpdaterValueClick(u) && u.clickCallback != nullptr) {
    const std::int32_t value = u.clickCallback(GetUpdaterValue(u));
    // A result of 0 means "keep the value", so the callback cannot clear the field this way.
    if (value != 0) {
      SetUpdaterValue(u, value);
      Redraw(u);
    }
    return true;
  }
  if (u.subKind == '0' && NoModifier() && (IsKey(kKeyHome) != 0 || CurrentKey() == '0' || CurrentKey() == 'O' ||
                                           CurrentKey() == 'N')) {
    SetUpdaterValue(u, 0);
    Redraw(u);
    return true;
  }
  return false;
}

}  // namespace

std::int32_t Updater::HandleEvent() {
  // A callback that returns true takes over the event entirely, even initialisation and focus. The
  // mouse editors below return false for anything but a click on the field, so the standard
  // handling still sees the rest.
  if (editCallback != nullptr && editCallback(*this)) return kHandled;
  if (CurrentEvent.kind == kInit) {
    // Writing the value back onto itself brings a variable outside the limits into range.
    SetUpdaterValue(*this, GetUpdaterValue(*this));
    return kNotHandled;
  }
  if (CurrentEvent.kind == kFocus) {
    if (CurrentEvent.subKind != 0) {
      GainFocus(*this);
    } else {
      LoseFocus(*this);
    }
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({LayoutSetting(kUpdateLabelLayout), LayoutSetting(kUpdateValueLayout)});
    return kHandled;
  }
  if (IsTextKind()) return HandleTextKey(*this) ? -1 : 0;
  if (storage == 'P') return HandlePointer(*this) ? -1 : 0;
  // These fields hold no integer, so what the editCallback declined is left to the caller.
  if (storage == 'X') return kNotHandled;
  return HandleNumber(*this) ? -1 : 0;
}

// Central way to write an integer field: ends typing, clamps to the limits, stores in the width of
// the variable and notifies the parent. Text fields and 'X' fields are left untouched unless a
// setCallback is present.
void SetUpdaterValue(Updater& u, std::int32_t value) {
  u.typed = {};
  // The callback replaces clamping and storing, and the parent is told even if the value is the
  // same as before.
  if (u.setCallback != nullptr) {
    u.setCallback(u, value);
    Changed(u);
    return;
  }
  // The limits must fit the storage, as narrowing comes after the clamp: a 'B' field needs limits
  // within -128 to 127.
  if (value < u.minimum) value = u.minimum;
  if (value > u.maximum) value = u.maximum;
  const std::int32_t before = GetUpdaterValue(u);
  if (u.variable == nullptr) return;
  switch (u.storage) {
    case 'B': *static_cast<std::int8_t*>(u.variable) = static_cast<std::int8_t>(value); break;
    case 'W': *static_cast<std::int16_t*>(u.variable) = static_cast<std::int16_t>(value); break;
    case 'I':
    case 'L':
    case 'P': *static_cast<std::int32_t*>(u.variable) = value; break;
    default: return;
  }
  // Reading back and comparing keeps the parent from getting an event when nothing changed, for
  // instance when stepping up at the maximum.
  if (GetUpdaterValue(u) != before) Changed(u);
}

void StepUpdaterUp(Updater& u) {
  const std::int64_t value = GetUpdaterValue(u);
  // A switch knows only 0 and -1, so up and down both toggle it. Numbers are added in 64 bits and
  // clamped, so INT32_MAX plus 1 does not wrap.
  const std::int64_t next = u.IsSwitch() ? (value == 0 ? -1 : 0) : value + (CurrentEvent.shift != 0 ? u.step : 1);
  SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
}

void StepUpdaterDown(Updater& u) {
  const std::int64_t value = GetUpdaterValue(u);
  const std::int64_t next = u.IsSwitch() ? (value == 0 ? -1 : 0) : value - (CurrentEvent.shift != 0 ? u.step : 1);
  SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
}

// Follows the mouse while a button is held: upward raises the value, downward lowers it. With
// Shift each row counts large; otherwise two rows make one small, or eight rows with Control.
void DragUpdaterValue(Updater& u, std::int32_t small, std::int32_t large) {
  if (u.IsSwitch()) {
    StepUpdaterUp(u);
    WaitMouseReleased();
    return;
  }
  std::int32_t referenceRow = CursorState.y;
  std::int64_t referenceValue = GetUpdaterValue(u);
  bool wrappedToTop = false, wrappedToBottom = false;
  const std::int32_t bottom = ScreenMetrics.clientHeight - 1;
  auto setValue = [&](std::int64_t value) {
    SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
  };
  while (CursorState.buttons != 0) {
    const std::int32_t row = CursorState.y;
    const std::int32_t moved = referenceRow - row;
    if (CurrentEvent.shift != 0) {
      setValue(referenceValue + std::int64_t{moved} * large);
      referenceRow = row;
      // The value is read back after clamping. A drag beyond the maximum therefore does not pile
      // up, and moving down again takes effect at once.
      referenceValue = GetUpdaterValue(u);
    } else {
      const std::int32_t q = CurrentEvent.control != 0 ? moved / 8 : moved / 2;
      // The reference row stays put until a whole step is reached, so slow movements add up: the
      // first row gives 1 / 2 = 0, the second gives 1.
      if (q != 0) {
        setValue(referenceValue + std::int64_t{q} * small);
        referenceRow = row;
        referenceValue = GetUpdaterValue(u);
      }
    }
    Redraw(u);
    // At the edge of the window the pointer jumps to the opposite edge so that the drag can go on.
    // The flag for the arrival edge prevents an immediate jump back, and is cleared once the
    // pointer is between the edges.
    if (row <= 0 && !wrappedToTop) {
      SetMousePosition(bottom, CursorState.x);
      referenceRow = bottom;
      wrappedToBottom = true;
    } else if (row >= bottom && !wrappedToBottom) {
      SetMousePosition(0, CursorState.x);
      referenceRow = 0;
      wrappedToTop = true;
    } else if (row > 0 && row < bottom) {
      wrappedToTop = wrappedToBottom = false;
    }
    PollMouse();
  }
}

// Stores the float itself, since SetUpdaterValue handles integers only. Movement up or to the
// right raises the value.
bool DragFloatValue(Updater& u) {
  if (IsClickOnIactor(u) == 0) return false;
  auto* variable = static_cast<float*>(u.variable);
  const std::int32_t decimals = std::clamp(u.kindData[0], 0, 9);
  std::int32_t referenceY = CursorState.y, referenceX = CursorState.x;
  while (CursorState.buttons != 0) {
    const std::int32_t dy = referenceY - CursorState.y, dx = CursorState.x - referenceX;
    if ((dy != 0 || dx != 0) && variable != nullptr) {
      // The axis with the larger movement decides; on a tie it is the horizontal one.
      const bool vertical = std::abs(dy) > std::abs(dx);
      double change = 0;
      // With Control one pixel is one unit of the last decimal, 0.01 for two decimals. Without it,
      // the full height or width of the window stands for 1.0.
      if (CurrentEvent.control != 0) {
        change = std::pow(0.1, decimals) * (vertical ? dy : dx);
      } else {
        const double extent = vertical ? ScreenMetrics.clientHeight : ScreenMetrics.clientWidth;
        change = (vertical ? dy : dx) / std::max(extent, 1.0);
      }
      const double scale = std::pow(10.0, decimals);
      double value = std::round((*variable + change) * scale) / scale;
      value = std::clamp(value, static_cast<double>(u.floatMinimum), static_cast<double>(u.floatMaximum));
      if (static_cast<float>(value) != *variable) *variable = static_cast<float>(value);
      Redraw(u);
      referenceY = CursorState.y;
      referenceX = CursorState.x;
    }
    PollMouse();
  }
  Redraw(u);
  return true;
}

// Where the mouse is decides the step: left of the split it is u.step, to the right of it 1.
bool EditPercentValue(Updater& u) {
  if (IsClickOnIactor(u) == 0) return false;
  const FontSize font = std::clamp<std::int32_t>(u.font, 0, 2);
  const std::int32_t decimals = std::clamp(u.kindData[1], 0, 9);
  // Measured from the right edge, half a digit before the decimals. With width 120, margin 4, '%'
  // 10, blank 4, digits 8 and two decimals: 120 - 4 - 10 - 4 - 16 - 4 = 82.
  const std::int32_t split = u.Bounds().width - GetLayout(u.valueLayout).rightMargin - CharWidth(font, '%') -
                             CharWidth(font, ' ') - decimals * CharWidth(font, '0') - CharWidth(font, '0') / 2;
  ToLocalMouse(u);
  if (ValueEditStyle == 1) {
    DragUpdaterValue(u, CurrentEvent.mouse.localX <= split ? u.step : 1, u.step);
    Redraw(u);
    return true;
  }
  const bool increase = IsRightClick() != 0;
  const std::uint16_t other = increase ? kLeftButton : kRightButton;
  auto stepOnce = [&] {
    // Evaluated again for each repeat, so crossing the split or pressing the other button changes
    // the step during the hold.
    const bool large = CurrentEvent.mouse.localX <= split || (CurrentEvent.mouse.buttons & other) != 0;
    const std::int64_t amount = large ? u.step : 1;
    const std::int64_t value = GetUpdaterValue(u) + (increase ? amount : -amount);
    SetUpdaterValue(u, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
    Redraw(u);
  };
  RepeatWhileHeld(
      [&] {
        // Local coordinates are needed here, as stepOnce compares localX with the split.
        PollLocalMouse(u);
        return IsMouseDown() != 0;
      },
      stepOnce);
  Redraw(u);
  return true;
}

bool EditColourValue(Updater& u) {
  if (IsClickOnIactor(u) == 0) return false;
  // The chooser gets the variable by reference; a missing label is replaced by an empty title.
  if (u.variable != nullptr) ChooseColour(u.label != nullptr ? u.label : "", *static_cast<ColourWord*>(u.variable));
  InvalidateIactor(u, false);
  return true;
}

}  // namespace velto
