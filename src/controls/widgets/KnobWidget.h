#pragma once
// Knob: the rotary Fader. The same value model, value box and label, but a
// square face from the skin's knob pictures in place of track and thumb;
// dragging turns it. RunKnobPopUp shows one knob in a small borderless
// window centred on a rectangle, turning at once under the held button.
#include <cstdint>

#include "controls/widgets/Fader.h"

namespace velto {

// Face sizes; any other size argument is a total height in pixels.
inline constexpr std::int32_t kKnobSize12 = static_cast<std::int32_t>(MakeCode("sz12"));
inline constexpr std::int32_t kKnobSize16 = static_cast<std::int32_t>(MakeCode("sz16"));
inline constexpr std::int32_t kKnobSize24 = static_cast<std::int32_t>(MakeCode("sz24"));
inline constexpr std::int32_t kKnobSize32 = static_cast<std::int32_t>(MakeCode("sz32"));

class Knob : public Fader {
 public:
  Knob();  // ConstructKnob
  std::int32_t Draw(FourCC code) override;  // DrawKnobWidget
  std::int32_t HandleEvent() override;      // HandleKnobEvent
  void SetValue(std::int32_t newValue, bool notify) override;  // SetKnobValue
};

void OpenKnob(Knob& knob, std::int32_t size, const char* label, FourCC orientation, std::int32_t minimum,
              std::int32_t value, std::int32_t maximum, std::int32_t code);
void SetKnobValue(Knob& knob, std::int32_t value, bool notify);
void DrawKnobWidget(Knob& knob);
// The knob's turn for its value: 0 at the minimum, 1 at maximum - 1.
float KnobFraction(const Knob& knob);

// A modal knob on the variable ('B', 'W' or 'L' storage) centred on the
// rectangle; the caption is not shown. The result is left in the variable.
void RunKnobPopUp(const Rect& rect, const char* caption, std::int32_t minimum, std::int32_t maximum, void* variable,
                  std::uint8_t storage);

}  // namespace velto
