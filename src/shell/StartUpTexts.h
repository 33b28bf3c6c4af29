#pragma once
// The text windows of the start: the legal text that must be agreed to, the
// read-me shown once, and the tip of the day, which walks through the
// numbered "Tip Of The Day" topics of the help text.
#include <cstdint>

namespace velto {

class Frame;

inline constexpr const char* kLegalTextPath = "@AF\\Data\\Legal.Txt";
inline constexpr const char* kReadMePath = "@AF\\Readme.Txt";

// -1 when the user agreed; 0 when refused, when ShowLegal is off, or when the
// file is missing (then with a message: the program ships it).
std::int32_t ShowLegalText();
void ShowReadMeText();
void ShowTipOfTheDay();

// The frames' event callbacks: -1 when they used the event.
std::int32_t AcceptLegalButtons(Frame& frame);
std::int32_t TipOfTheDayButtons(Frame& frame);

// The number of the tip shown next (after a failed look-up: 1); -1 when
// there is no tip at all. Moves NextTipOfTheDay past it.
std::int32_t TakeNextTip();

}  // namespace velto
