#pragma once
// Colour mouse cursors made from pictures: up to 16 slots, each holding one
// cursor that can be made current.
#include <cstdint>

namespace velto::platform {

inline constexpr int kCursorSlots = 16;

// Makes the cursor of slot `slot` from `height` x `width` pixels of
// 0xAARRGGBB (alpha 255 opaque), row after row, with its hot spot; a cursor
// already in the slot is replaced (and stays current when it was). False
// for a bad slot or size, or when the system refuses.
bool MakeColourCursor(int slot, const std::uint32_t* pixels, int height, int width, int hotY, int hotX);
// Makes the slot's cursor current; false when the slot holds none.
bool ShowCursorOfSlot(int slot);
// The slot last made current, or -1.
int CurrentCursorSlot();
// How many times a cursor went to the display so far (tests).
std::uint64_t CursorRequests();
// Frees every cursor; the system's arrow shows again.
void FreeCursors();

}  // namespace velto::platform
