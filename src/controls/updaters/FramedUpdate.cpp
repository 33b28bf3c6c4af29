/*
 * Runs a modal dialog with a column of value fields and a row of buttons, or with a single bare
 * field. The caller adds and initialises fields, then RunFramedUpdate saves their values, opens
 * the frame and stays in RunFrame while HandleFramedUpdateEvent handles the events; the outcome is
 * left in resultByte. Fields edit the caller's variables directly, so OK writes nothing back and
 * Cancel restores the saved copies. Gaps, indents and saved values sit in arrays that share the
 * field's index. A run ends with the count at 0, so fields must be added again for the next one.
 */
#include "controls/updaters/FramedUpdate.h"

#include <algorithm>
#include <cstring>

#include "controls/ControlBasics.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "kernel/messages/Errors.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr FourCC kKernel = MakeCode("KRNL");
constexpr FourCC kRunSoft = MakeCode("SOFT");

// The cast holds only if the frame is a FramedUpdate; RunFramedUpdate installs the handler on no
// other kind.
FramedUpdate& Dialog(Frame& frame) { return static_cast<FramedUpdate&>(frame); }

bool IsBare(const FramedUpdate& dialog, const char* title) {
  if (dialog.style == kStyleBare) return true;
  const bool untitled = title == nullptr || title[0] == '\0';
  // Under kStyleAuto a second field or a title is enough to bring the frame and its buttons.
  return dialog.style == kStyleAuto && dialog.fieldCount == 1 && untitled;
}

// Kinds that keep 32 bits in a way GetUpdaterValue does not read (floats and
// colours); Cancel must bring them back as well.
bool KeepsRawWord(const Updater& field) {
  return field.variable != nullptr && (field.kind == kFloatKind || field.kind == kColourKind);
}

void SaveValues(FramedUpdate& dialog) {
  std::int32_t texts = 0;
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    Updater& field = dialog.fields[static_cast<std::size_t>(i)];
    if (field.IsTextKind()) {
      // Texts have an index of their own: in a dialog of number, text, number, text they use slots
      // 0 and 1. Text fields past kSavedTextFields are neither saved nor restored.
      if (texts < kSavedTextFields && field.variable != nullptr) {
        StrCopy(static_cast<const char*>(field.variable), dialog.savedTexts[static_cast<std::size_t>(texts)].data(),
                kMaxTextLength);
      }
      // Counted even when the variable is null, because RestoreValues counts the same way and must
      // find each text in the same slot.
      ++texts;
    } else if (KeepsRawWord(field)) {
      // The bits are copied unconverted, so a float keeps its fraction.
      std::memcpy(&dialog.savedValues[static_cast<std::size_t>(i)], field.variable, sizeof(std::int32_t));
    } else {
      dialog.savedValues[static_cast<std::size_t>(i)] = GetUpdaterValue(field);
    }
  }
}

void RestoreValues(FramedUpdate& dialog) {
  // The values were saved before any field had the focus; a field that
  // edits another form of its value while focused (a sound field moves
  // through list positions) takes the saved value back in the same form.
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    Updater& field = dialog.fields[static_cast<std::size_t>(i)];
    if (FocusIactor == &field) SetFocus(field, false);
  }
  std::int32_t texts = 0;
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    Updater& field = dialog.fields[static_cast<std::size_t>(i)];
    const std::int32_t saved = dialog.savedValues[static_cast<std::size_t>(i)];
    if (field.IsTextKind()) {
      if (texts < kSavedTextFields && field.variable != nullptr) {
        // The caller's buffer may be shorter than a saved text, so the field's own maximum limits
        // the copy.
        const std::int32_t capacity = std::clamp(field.maximum, 0, kMaxTextLength);
        StrCopy(dialog.savedTexts[static_cast<std::size_t>(texts)].data(), static_cast<char*>(field.variable),
                capacity);
        InvalidateIactor(field, false);
      }
      ++texts;
    } else if (KeepsRawWord(field)) {
      // An unchanged word is left alone, so Cancel sends no kValueChanged for a float or colour
      // that was not edited.
      if (std::memcmp(field.variable, &saved, sizeof saved) != 0) {
        std::memcpy(field.variable, &saved, sizeof saved);
        SendEventToParent(field, kValueField, kValueChanged);
        InvalidateIactor(field, false);
      }
    } else {
      SetUpdaterValue(field, saved);
    }
  }
}

std::int32_t FocusedField(const FramedUpdate& dialog) {
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    if (FocusIactor == &dialog.fields[static_cast<std::size_t>(i)]) return i;
  }
  return 0;
}

void MoveFocus(FramedUpdate& dialog, std::int32_t step) {
  const std::int32_t n = dialog.fieldCount;
  // Adding n keeps a step back from the first field in range: with three fields, (0 - 1 + 3) % 3
  // is 2. When no field has the focus, FocusedField gives 0 and a step forward goes to field 1.
  // The count must not be 0; the event handler calls this with two or more fields.
  const std::int32_t next = (FocusedField(dialog) + step + n) % n;
  SetFocus(dialog.fields[static_cast<std::size_t>(next)], true);
}

void OpenFields(FramedUpdate& dialog) {
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) LayoutUpdater(dialog.fields[static_cast<std::size_t>(i)]);
  // Aligning works on the fields as a group, so all of them are laid out first and opened only
  // afterwards.
  if (dialog.fieldCount >= 2) AlignUpdaterArray(dialog.fieldCount, dialog.fields.data(), -1);
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    Updater& field = dialog.fields[static_cast<std::size_t>(i)];
    // The gap lies above its own field: three fields 20 high with gaps 0, 6 and 0 open at 0, 26
    // and 46.
    const std::int32_t gap = dialog.fieldGaps[static_cast<std::size_t>(i)];
    OpenIactor(field, &dialog, sum + gap, dialog.fieldIndents[static_cast<std::size_t>(i)]);
    sum += field.Bounds().height + gap;
  }
}

void OpenButtonRow(FramedUpdate& dialog) {
  std::array<ButtonRowEntry, 4> entries{};
  std::size_t n = 0;
  // The extra button has to be the first entry, because ExtraButton and the code below take it
  // from buttons[0]. Without a callback that place goes to OK.
  if (dialog.extraCallback != nullptr) entries[n++] = {dialog.extraText, kExtraButtonCode};
  entries[n++] = {"OK", kOkButtonCode};
  entries[n++] = {"Cancel", kCancelButtonCode};
  if (dialog.helpKey[0] != '\0') entries[n++] = {"Help", kHelpButtonCode};
  std::array<Iactor*, 4> row{};
  for (std::size_t i = 0; i < n; ++i) row[i] = &dialog.buttons[i];
  AddButtonRow(dialog, std::span<Iactor* const>(row.data(), n), 2, std::span<const ButtonRowEntry>(entries.data(), n));
  if (dialog.extraCallback == nullptr) return;
  Button& extra = dialog.buttons[0];
  // Both switch kinds share one behaviour and differ in the starting state; another kind is itself
  // the behaviour.
  if (dialog.extraKind == kExtraSwitchOn || dialog.extraKind == kExtraSwitchOff) {
    extra.behaviour = kSwitchButton;
    extra.state = dialog.extraKind == kExtraSwitchOn ? kByteOn : 0;
  } else {
    extra.behaviour = dialog.extraKind;
  }
}

void Place(FramedUpdate& dialog, std::int32_t y, std::int32_t x) {
  // A -1 in either coordinate drops both, and the placement setting decides.
  if (y == -1 || x == -1) {
    if (dialog.placement == kPlaceAtMouse) {
      PlaceFrameAtMouse(dialog, false);
    } else {
      CentreFrame(dialog);
    }
    return;
  }
  const Rect bounds = dialog.Bounds();
  // The position asked for is that of the client area, so the frame's offset is taken off. The max
  // is applied last, so a dialog too large for the window starts at 0: with a client height of 600
  // and a dialog of 700, min gives at most -100 and max makes it 0.
  const std::int32_t top = std::max(0, std::min(y - dialog.clientOffsetY, ScreenMetrics.clientHeight - bounds.height));
  const std::int32_t left = std::max(0, std::min(x - dialog.clientOffsetX, ScreenMetrics.clientWidth - bounds.width));
  MoveIactor(dialog, '=', top, '=', left, 0, 0, 0, 0);
}

void Close(FramedUpdate& dialog, std::uint8_t result) {
  dialog.resultByte = result;
  CloseIactor(dialog);
}

bool IsUpdateClickEvent() {
  return CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick);
}

// A bare dialog ends with OK on any key its field left, a click or a loss
// of focus; a framed one only swallows them.
std::int32_t EndsBareDialog(FramedUpdate& dialog) {
  const bool click = IsUpdateClickEvent();
  const bool lostFocus = CurrentEvent.kind == kFocus && CurrentEvent.subKind == 0;
  if (CurrentEvent.kind != kKeyDown && !click && !lostFocus) return kNotHandled;
  // No flag records that a dialog is bare; the work layout chosen in RunFramedUpdate tells.
  const bool bare = dialog.workLayout == LayoutSetting(kFramedUpdateSingleLayout);
  if (!bare && IsKey(kKeyTab) != 0) return kNotHandled;  // the dialog run moves the focus
  // The two checks keep an event that arrives during or after closing, such as a loss of focus,
  // from closing the dialog again and turning a Cancel result into OK.
  if (bare && dialog.closing == 0 && dialog.open != 0) Close(dialog, kFramedUpdateOk);
  if (click) WaitMouseReleased();
  return kHandled;
}

}  // namespace

FramedUpdate::FramedUpdate() { InitFramedUpdate(*this); }

void InitFramedUpdate(FramedUpdate& dialog) {
  SetClassName(dialog, "FramedUpdate");
  dialog.fieldCount = 0;
  // Starting as Cancel means that a run which returns early, such as one without fields, does not
  // count as accepted.
  dialog.resultByte = kFramedUpdateCancel;
  dialog.style = kStyleAuto;
  dialog.placement = kPlaceAtMouse;
  dialog.extraText = nullptr;
  dialog.extraKind = kToggleButton;
  dialog.eventCallback = nullptr;
  dialog.extraCallback = nullptr;
}

Updater* AddUpdater(FramedUpdate& dialog) {
  if (dialog.fieldCount == kFramedUpdateFields) {
    ReportError(1, kKernel, 11002);
    // When the dialog is full the last field is handed out again, so callers can use the result
    // without a null check, but initialising it replaces what that field was.
    return &dialog.fields.back();
  }
  const auto i = static_cast<std::size_t>(dialog.fieldCount++);
  // Slots are used again after a run, so the spacing of an earlier field has to be cleared.
  dialog.fieldGaps[i] = 0;
  dialog.fieldIndents[i] = 0;
  return &dialog.fields[i];
}

Updater* LastUpdater(FramedUpdate& dialog) {
  if (dialog.fieldCount == 0) {
    ReportError(1, kKernel, 11012);
    return &dialog.fields.front();
  }
  return &dialog.fields[static_cast<std::size_t>(dialog.fieldCount - 1)];
}

// Acts on the field added last, so it belongs right after that field's AddUpdater; the gap is read
// when the dialog runs.
void SetUpdaterSpacing(FramedUpdate& dialog, std::int32_t gap, std::int32_t indent) {
  if (dialog.fieldCount == 0) {
    ReportError(1, kKernel, 14261);
    return;
  }
  const auto i = static_cast<std::size_t>(dialog.fieldCount - 1);
  dialog.fieldGaps[i] = gap;
  dialog.fieldIndents[i] = indent;
}

// The callback decides whether the button exists: OpenButtonRow and ExtraButton test it and not
// the text. Set it before RunFramedUpdate, which builds the row.
void SetExtraButton(FramedUpdate& dialog, const char* text, FramedUpdate::ExtraCallback callback, FourCC kind) {
  dialog.extraText = text != nullptr ? text : "Options";
  dialog.extraCallback = callback;
  dialog.extraKind = kind;
}

Button* ExtraButton(FramedUpdate& dialog) { return dialog.extraCallback != nullptr ? &dialog.buttons[0] : nullptr; }

void RunFramedUpdate(FramedUpdate& dialog, std::int32_t y, std::int32_t x, const char* title) {
  // Returns with resultByte as it was, so a dialog object used before still shows its earlier
  // result.
  if (dialog.fieldCount == 0 || dialog.open != 0) return;
  const bool bare = IsBare(dialog, title);
  if (bare) {
    dialog.workLayout = LayoutSetting(kFramedUpdateSingleLayout);
  } else {
    dialog.titleLayout = LayoutSetting(kFramedUpdateTitleLayout);
    dialog.workLayout = LayoutSetting(kFramedUpdateWorkLayout);
  }
  if (dialog.extraText == nullptr) dialog.extraText = "Options";
  // Has to come before the fields are opened and focused, so that Cancel restores what the caller
  // passed in.
  SaveValues(dialog);
  dialog.alwaysInFront = kByteOn;
  SetupFrame(dialog, title != nullptr && title[0] != '\0' ? title : nullptr, nullptr, -1, -1,
             HandleFramedUpdateEvent);
  OpenFields(dialog);
  if (!bare) OpenButtonRow(dialog);
  FitFrame(dialog, -1, -1);
  OpenIactor(dialog, nullptr, 0, 0);
  // Placing needs the size from FitFrame, and it comes before ShowIactor so that the dialog first
  // appears where it belongs.
  Place(dialog, y, x);
  if (bare) dialog.flags &= ~kFocusOnClick;
  // Noted before the dialog takes the focus. It is given back at the end only if that object is
  // still open, since the run may have closed it.
  Iactor* const focused = FocusIactor;
  ShowIactor(dialog, true, true);
  SetFocus(dialog.fields[0], true);
  RunFrame(&dialog, bare ? kRunSoft : kRunHard);
  if (dialog.open != 0) CloseIactor(dialog);  // a SOFT run may end on an event nobody took
  dialog.fieldCount = 0;
  if (focused != nullptr && IsStillOpen(focused)) SetFocus(*focused, true);
}

std::int32_t HandleFramedUpdateEvent(Frame& frame) {
  FramedUpdate& dialog = Dialog(frame);
  if (dialog.fieldCount >= 2 && IsOneOfKeys(kKeyArrowDown, kKeyArrowRight) != 0) {
    MoveFocus(dialog, 1);
    return kHandled;
  }
  if (dialog.fieldCount >= 2 && IsOneOfKeys(kKeyArrowUp, kKeyArrowLeft) != 0) {
    MoveFocus(dialog, -1);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    Close(dialog, kFramedUpdateOk);
    return kHandled;
  }
  if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    // Done before Close, while the fields are still open, because restoring can move the focus and
    // send change events to the parent.
    RestoreValues(dialog);
    Close(dialog, kFramedUpdateCancel);
    return kHandled;
  }
  // Has to follow the tests for Return and Escape: a bare dialog ends with OK on any key that gets
  // here, so Escape would accept the value. In a framed dialog it takes each key except Tab, so no
  // other key gets as far as eventCallback.
  if (EndsBareDialog(dialog) != 0) return kHandled;
  if (IsButtonEvent(static_cast<std::int32_t>(kExtraButtonCode)) != 0) {
    if (dialog.extraCallback != nullptr) dialog.extraCallback(dialog);
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) return kHandled;
  return dialog.eventCallback != nullptr && dialog.eventCallback(dialog) ? -1 : 0;
}

bool EditNumberInDialog(const char* label, std::int32_t& value, std::int32_t minimum, std::int32_t maximum) {
  FramedUpdate dialog;
  // Without this style a single field with no title would open bare, with no OK or Cancel button.
  dialog.style = kStyleFramed;
  InitLongField(*AddUpdater(dialog), label, &value, minimum, maximum);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  return dialog.resultByte == kFramedUpdateOk;
}

bool EditTextInDialog(const char* title, const char* label, char* text, int length) {
  return EditTextInDialogAt(title, label, text, length, -1, -1);
}

bool EditTextInDialogAt(const char* title, const char* label, char* text, int length, std::int32_t y,
                        std::int32_t x) {
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  // Limited to the length of a saved text, so that Cancel can bring back the whole of it.
  InitTextField(*AddUpdater(dialog), label, text, std::clamp(length, 0, kMaxTextLength));
  RunFramedUpdate(dialog, y, x, title);
  return dialog.resultByte == kFramedUpdateOk;
}

}  // namespace velto
