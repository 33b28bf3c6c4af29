#pragma once
// Where the song position lies in the hosted structure editor's time, how
// the window follows it, what a click into the time bar does, and the two
// texts the editors hand to others: the title while a span is dragged in the
// time bar and the position under the mouse.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Part;

// The position shown: while winding the wind position, else the player's;
// both less where the playing composition began.
Ticks DisplayedSongPosition();
// Arrangement: the displayed position; sequence editors: inside the edited
// part folded into its sequence, moved by the part start; else -1.
Ticks EditorSongPosition();
// -1 before the part or from its end on; else modulo the sequence length.
Ticks SongPositionInPart(const Part* part);

void ToggleFollowPosition();
// On every poll of the editors: jumps when following and the position left the window.
void FollowSongPosition();
void JumpToSongPosition();

// -1 when the current event was a click into the time bar that it handled.
std::int32_t HandleTimeBarClick();
// The span drag's title callback: flag 0 ends the drag; else the current x
// is moved to the snap point and the title tells start, end and length.
void TimeBarDragTitle(std::int32_t flag, std::int32_t* startX, std::int32_t unused, std::int32_t* currentX);
// The snapped position under the mouse as bar.beat.tick, or "" outside the lanes.
void MousePositionInfo(char* text);

// What a time-bar click with the mouse at tick L does to the locators.
struct Locators {
  Ticks left;
  Ticks right;
};
// Shift with the left button: the cycle starts at L (moved when L lies at
// or after its end, its length kept).
Locators CycleFromLeftClick(Locators cycle, Ticks at);
// Shift with the right button: the cycle ends at L (moved when L lies at or
// before its start, not before 0).
Locators CycleFromRightClick(Locators cycle, Ticks at);

// The Structure Frame's title while a time-bar span is dragged, and the
// title to restore after (empty: nothing shown).
const char* DragTitleText();

}  // namespace velto
