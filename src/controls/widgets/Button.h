#pragma once
// Button: the push, toggle and switch button of the whole interface, showing
// a text, an icon or a picture and reporting to its parent with BUTN and its
// code. ButtonBar: up to 16 Buttons laid out in a row or a column, handing
// every BUTN of its Buttons to one callback.
#include <array>
#include <cstdint>

#include "gui/objects/Iactor.h"

namespace velto {

struct IconPicture;
struct Picture;

// What a Button shows.
inline constexpr FourCC kTextFace = MakeCode("TEXT");
inline constexpr FourCC kIconFace = MakeCode("ICON");
inline constexpr FourCC kPictureFace = MakeCode("PCTR");
// How it behaves.
inline constexpr FourCC kToggleButton = MakeCode("TOGL");
inline constexpr FourCC kPushButton = MakeCode("PUSH");
inline constexpr FourCC kSwitchButton = MakeCode("SWCH");

// The face: exactly one of the pointers is used, by kind; all are the
// caller's and must outlive the Button.
struct ButtonFace {
  FourCC kind = 0;
  const char* text = nullptr;
  IconPicture* icon = nullptr;  // icon 0 off, icon 1 on
  const Picture* picture = nullptr;  // frame row 0 off, row 1 on
};
inline ButtonFace TextFace(const char* text) { return {kTextFace, text, nullptr, nullptr}; }
inline ButtonFace IconFace(IconPicture* icon) { return {kIconFace, nullptr, icon, nullptr}; }
inline ButtonFace PictureFace(const Picture* picture) { return {kPictureFace, nullptr, nullptr, picture}; }

class Button : public Iactor {
 public:
  Button();  // ConstructButton
  std::int32_t Draw(FourCC code) override;  // DrawButton
  std::int32_t HandleEvent() override;      // HandleButtonEvent

  bool IsOn() const { return state != 0; }

  ButtonFace face;
  FourCC behaviour = kToggleButton;
  std::int32_t code = 0;
  std::uint8_t state = 0;   // 0 off (up), 255 on (pressed)
  std::int8_t sizeClass = 0;  // 0 small, 1 medium, 2 large; -1 from the height
};

// Height or width -1: from the face.
void SetupButton(Button& button, std::int32_t height, std::int32_t width, std::int32_t sizeClass,
                 const ButtonFace& face, FourCC behaviour, std::int32_t code);
void SetupTextButton(Button& button, const char* text, std::int32_t code);
void SetupMediumTextButton(Button& button, const char* text, std::int32_t code);
void SetupSmallTextButton(Button& button, const char* text, std::int32_t code);
void SetupIconButton(Button& button, IconPicture* icon, std::int32_t code);
void SetupMediumIconButton(Button& button, IconPicture* icon, std::int32_t code);
void SetupSmallIconButton(Button& button, IconPicture* icon, std::int32_t code);
void SetupPushIconButton(Button& button, IconPicture* icon, std::int32_t code);
void SetupPictureButton(Button& button, const Picture* picture, std::int32_t code);
// Sizes a Button that is not open yet.
void FitButton(Button& button, std::int32_t height, std::int32_t width);
// Polls the mouse and shows the Button pressed while the pointer is over it:
// true while a button is held with the pointer over it.
bool TrackButtonPress(Button& button);
void RedrawButton(Button& button);

inline constexpr std::int32_t kBarButtons = 16;

class ButtonBar : public Iactor {
 public:
  using Callback = void (*)(std::int32_t code);
  ButtonBar();  // ConstructButtonBar
  std::int32_t Draw(FourCC code) override;  // DrawButtonBar
  std::int32_t HandleEvent() override;      // HandleButtonBarEvent

  std::array<Button, kBarButtons> buttons;
  std::int32_t barButtonCount = 0;
  Callback barCallback = nullptr;
};

void SetButtonBarSize(ButtonBar& bar, std::int32_t height, std::int32_t width);
void SetBarTextButton(ButtonBar& bar, std::int32_t i, std::int32_t sizeClass, const char* text, std::int32_t code);
void SetBarPictureButton(ButtonBar& bar, std::int32_t i, const Picture* picture, std::int32_t code);
// Arrangements name Buttons by '0' + i; null means Buttons 0 to count - 1.
std::int32_t BarButtonsHeight(const ButtonBar& bar, const char* arrangement);
std::int32_t BarButtonsWidth(const ButtonBar& bar, const char* arrangement);
std::int32_t BarButtonsMaxHeight(const ButtonBar& bar, const char* arrangement);
std::int32_t BarButtonsMaxWidth(const ButtonBar& bar, const char* arrangement);
std::int32_t EqualizeBarButtonWidths(ButtonBar& bar, const char* arrangement);
// Orientation HOR spreads the Buttons across; anything else stacks them.
std::int32_t ArrangeButtonBar(ButtonBar& bar, FourCC orientation, const char* arrangement);
Button* FindBarButton(ButtonBar& bar, std::int32_t code);

// The group-layout routines on the program-wide widget list.
std::int32_t SpreadWidgetListAcross(std::int32_t top, std::int32_t left, std::int32_t width);
std::int32_t EqualizeWidgetListWidths();

struct FrameServiceSeams;
// Offers Button to the frames for their title-bar and row buttons.
void ButtonsForFrames(FrameServiceSeams& seams);

}  // namespace velto
