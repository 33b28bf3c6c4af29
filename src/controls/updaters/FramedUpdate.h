#pragma once
// FramedUpdate: the option dialog of every module. A Frame stacking up to
// 32 value fields (Updater) in a column over a row of OK, Cancel and Help
// and an optional extra button, run modally. The fields edit the program's
// variables directly while it runs; Cancel writes back the values saved at
// the start. A dialog of one untitled field runs bare, as an inline pop-up
// field without buttons. Built where it is used, as a local:
//
//   FramedUpdate dialog;
//   InitIntField(*AddUpdater(dialog), "Tempo", &tempo, 20, 300);
//   RunFramedUpdate(dialog, -1, -1, "Tempo");
//   if (dialog.resultByte == kFramedUpdateOk) ...
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr std::int32_t kFramedUpdateFields = 32;
inline constexpr std::int32_t kSavedTextFields = 8;
inline constexpr std::uint8_t kFramedUpdateOk = 255;
inline constexpr std::uint8_t kFramedUpdateCancel = 0;
inline constexpr FourCC kExtraButtonCode = MakeCode("XTRA");
// The extra button as a switch shown on and shown off.
inline constexpr FourCC kExtraSwitchOn = MakeCode("SWCH");
inline constexpr FourCC kExtraSwitchOff = MakeCode("swch");
// Styles: bare for one untitled field (the default), always bare, always framed.
inline constexpr std::uint8_t kStyleAuto = 'A';
inline constexpr std::uint8_t kStyleBare = 0;
inline constexpr std::uint8_t kStyleFramed = 255;
inline constexpr FourCC kPlaceAtMouse = MakeCode("MOUS");
inline constexpr FourCC kPlaceCentred = MakeCode("CNTR");

class FramedUpdate : public Frame {
 public:
  // True when it consumed the event (DRAW included).
  using EventCallback = bool (*)(FramedUpdate& dialog);
  using ExtraCallback = void (*)(FramedUpdate& dialog);

  FramedUpdate();  // ConstructFrame, the fields and buttons, InitFramedUpdate

  std::array<Updater, kFramedUpdateFields> fields;
  std::int32_t fieldCount = 0;
  std::array<std::int32_t, kFramedUpdateFields> fieldGaps{};
  std::array<std::int32_t, kFramedUpdateFields> fieldIndents{};
  std::array<std::array<char, 256>, kSavedTextFields> savedTexts{};
  std::array<std::int32_t, kFramedUpdateFields> savedValues{};
  std::array<Button, 4> buttons;
  std::uint8_t resultByte = kFramedUpdateCancel;
  std::uint8_t style = kStyleAuto;
  FourCC placement = kPlaceAtMouse;
  const char* extraText = nullptr;
  FourCC extraKind = kToggleButton;
  EventCallback eventCallback = nullptr;
  ExtraCallback extraCallback = nullptr;
};

void InitFramedUpdate(FramedUpdate& dialog);
// The next free field (gap and indent 0); with all 32 in use error KRNL 11002
// and the last field again.
Updater* AddUpdater(FramedUpdate& dialog);
// The field added last; none yet: error KRNL 11012 and the first.
Updater* LastUpdater(FramedUpdate& dialog);
// Gap above and left position of the field added last (KRNL 14261 without).
void SetUpdaterSpacing(FramedUpdate& dialog, std::int32_t gap, std::int32_t indent);
// Text null: "Options". Kind TOGL, PUSH, SWCH or swch.
void SetExtraButton(FramedUpdate& dialog, const char* text, FramedUpdate::ExtraCallback callback, FourCC kind);
// The extra button when there is one, else null.
Button* ExtraButton(FramedUpdate& dialog);
// Shows and runs the dialog with its client area's top-left at (y, x); -1
// in either lets the placement decide. The caller then reads resultByte.
void RunFramedUpdate(FramedUpdate& dialog, std::int32_t y, std::int32_t x, const char* title);
// The Frame's client callback while the dialog runs.
std::int32_t HandleFramedUpdateEvent(Frame& frame);

// A dialog of one number field for the variable; true after OK.
bool EditNumberInDialog(const char* label, std::int32_t& value, std::int32_t minimum, std::int32_t maximum);
// A dialog of one text field of at most `length` characters (the buffer
// holds 256 bytes); true after OK, the text as it was after Cancel.
bool EditTextInDialog(const char* title, const char* label, char* text, int length);
// The same with its field at the screen point (y, x) (over the text it
// edits in a list); -1 places it where dialogs go.
bool EditTextInDialogAt(const char* title, const char* label, char* text, int length, std::int32_t y,
                        std::int32_t x);

}  // namespace velto
