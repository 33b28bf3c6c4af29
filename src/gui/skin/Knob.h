#pragma once
// Knob pictures: 65 rotation frames in one column below a mask row, frame 0
// showing the value 0 and frame 64 the value 1. The skin has a small knob
// (12 pixels) and a large one (24 pixels).
#include <cstdint>

#include "gui/skin/Picture.h"

namespace velto {

inline constexpr std::int32_t kKnobFrames = 65;

// The two program-wide knob pictures.
Picture& SmallKnob();
Picture& LargeKnob();

// The small knob below 24 pixels, else the large one.
const Picture& KnobPicture(std::int32_t pixels);
// KnobPicture of the smaller of the rectangle's height and width.
const Picture& KnobPictureForRect(const Rect& rect);

// Draws the frame for the value (held to 0 to 1) centred in the rectangle on
// the current canvas; without a bitmap a light-grey raised box with a red
// pointer.
void DrawKnob(const Picture& knob, const Rect& rect, float value);

// Called with every new value while a knob is dragged.
using KnobCallback = void (*)(float value, std::intptr_t userData);
// Follows the mouse while a button is held: moving up or to the right by a
// quarter of the screen height (the whole height with Control held) sweeps
// the whole range. Reports every new value; returns 0 at the release.
std::int32_t TrackKnob(const Picture& knob, float value, KnobCallback callback,
                       std::intptr_t userData);

}  // namespace velto
