#pragma once
// The Tempo Controller: a small window whose one fader sets the project's
// tempo live around a centre tempo; its set-up also chooses the MIDI
// controller that sets the tempo from the MIDI input (the real-time input
// applies it through TheTempoController()).
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/widgets/Fader.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr std::int32_t kTempoFaderMinimum = -128;
inline constexpr std::int32_t kTempoFaderMaximum = 129;  // one past the highest value

class TempoControllerWindow : public Frame {
 public:
  Fader fader;
  std::array<Button, 3> buttons;  // Setup, Done, Help
};

// The program-wide window (made at the first use).
TempoControllerWindow& TheTempoControllerWindow();
// Frees the window (the program's end; tests).
void DestroyTempoControllerWindow();

// Brings the shown window to the front, or sets it up and shows it; the
// fader gets the focus.
void OpenTempoController();
void SetupTempoController(TempoControllerWindow& window);

// The tempo (thousandths of a beat per minute) of fader value f: the centre
// plus f/128 of the range, kept within 40 and 500 beats per minute.
std::int32_t TempoOfFaderValue(std::int32_t f);
// The tempo as the fader shows it, "132.000".
void TempoText(std::int32_t tempo, char* text);

}  // namespace velto
