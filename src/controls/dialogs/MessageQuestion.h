#pragma once
// MessageQuestion: the one box behind every message, question and error the
// program shows while its interface is up. A Frame without title bar whose
// work layout follows the kind; it shows lines of text over a row of up to
// eight buttons, answers keys by the buttons' texts and can close itself
// after a time. The box is built on the caller's stack (or is the program's
// status box), shown, run, and its chosen button read back.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "controls/widgets/Button.h"
#include "gui/screen/Frame.h"
#include "gui/regions/Rect.h"

namespace velto {

inline constexpr FourCC kMessageBoxKind = MakeCode("MESG");
inline constexpr FourCC kQuestionBoxKind = MakeCode("QSTN");
inline constexpr FourCC kErrorBoxKind = MakeCode("EROR");

inline constexpr std::int32_t kBoxTextCapacity = 256;  // 255 bytes and the zero
inline constexpr std::int32_t kBoxButtonSlots = 8;
inline constexpr std::uint8_t kNoButtonChosen = 255;

class MessageQuestion : public Frame {
 public:
  MessageQuestion();  // ConstructMessageQuestion
  std::int32_t Draw(FourCC code) override;  // DrawMessageQuestion
  std::int32_t HandleEvent() override;      // HandleMessageQuestionEvent

  // The text at line i (empty past the last).
  const char* Line(std::int32_t i) const;

  FourCC kind = 0;
  std::array<char, kBoxTextCapacity> text{};  // the lines one after another, each zero-ended
  std::uint32_t startTime = 0;
  std::int32_t autoCloseMs = 0;  // 0 or less: never closes by itself
  std::array<Button, kBoxButtonSlots> buttons;
  std::uint8_t lineCount = 0;
  std::uint8_t buttonCount = 0;
  std::uint8_t chosen = kNoButtonChosen;  // the button that ended the box, or 255
  std::uint8_t fontSize = 2;
  std::uint8_t lastButtonCancels = 0;  // 255: Esc and the last button answer 255
  // A button Esc chooses besides one labelled "Cancel" (-1: none); lets a
  // box of "OK" and "Help" close on Esc as if OK was chosen.
  std::int8_t escapeButton = -1;
};

// Lays the box out and opens it (nothing when it is open already). At most
// eight buttons are taken.
void ShowMessageQuestion(MessageQuestion& box, FourCC kind, const char* text,
                         std::span<const char* const> buttonTexts);
inline void ShowMessageQuestion(MessageQuestion& box, FourCC kind, const char* text,
                                std::initializer_list<const char*> buttonTexts) {
  ShowMessageQuestion(box, kind, text, std::span<const char* const>(buttonTexts.begin(), buttonTexts.size()));
}
// Shows the box, gives it the focus and runs it until it closes (modal with
// buttons, SLOW without); the focus goes back afterwards.
void RunMessageQuestion(MessageQuestion& box);

// The program-wide status box (constructed on first use).
MessageQuestion& TheStatusBox();

struct MessageBoxSeams;
// Offers the box to the kernel's messages, questions and status box.
void MessageBoxesForKernel(MessageBoxSeams& seams);

}  // namespace velto
