#pragma once
// What every structure editor draws the same way: the time bar with the
// cycle and the bar numbers, the lane background stamped from one prepared
// strip, the filler below the last lane, a piano keyboard, the bevelled
// boxes of notes, and the song-position line drawn straight on the screen.
#include <cstdint>

#include "kernel/bytes/ColourWord.h"
#include "model/base/MusicalTime.h"

namespace velto {

class Iactor;
struct EditSession;
struct Rect;

// Beats between two bar labels of the time bar: B beats, doubled while the
// bars in the window exceed the room for labels. Never 0, whatever the sizes.
std::int32_t TimeBarLabelStep(std::int32_t beatsPerBar, std::int32_t windowBeats, std::int32_t barWidth,
                              std::int32_t letterWidth);
// Into the hosted editor's window (the current canvas when none is hosted).
void DrawTimeBar(EditSession& session);

// Prepares the 8-row strip: the part's range in the lane colour, outside it
// a darker shade, and the grid, beat or bar lines.
void DrawLaneBackgroundStrip(ColourWord laneColour);
// Fills the rectangle of the current canvas with the strip, strip column x
// on canvas column x.
void StampLaneBackground(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);
// Below the last shown lane, in the column of the lane headers or of the lanes.
enum class FillerColumn { kLaneHeaders, kLanes };
void DrawLaneFiller(FillerColumn column);

// Orientation 'V' stacks the keys (lowest at the bottom); else side by side.
// Returns the pixel size of one key (0 for an empty range).
std::int32_t DrawKeyboard(Iactor& object, char orientation, std::int32_t top, std::int32_t left,
                          std::int32_t height, std::int32_t width, std::int32_t firstKey, std::int32_t endKey);
void DrawBevelBox(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right, ColourWord fill,
                  bool closed);

// Where the song-position line was drawn last (-1: nowhere) and when.
struct PositionLineState {
  std::int32_t x = -1;
  std::uint32_t time = 0;
  // The screen's transfers counted right after the line was drawn: while no
  // other transfer followed, nothing can have drawn over it.
  std::uint32_t transfers = 0;
};
PositionLineState& ThePositionLine();
// Draws the line at the song position, erases it, or forgets it without
// drawing (what was under it was drawn over).
enum class SongPositionLine { kDraw, kErase, kForget };
void DrawSongPosition(EditSession& session, SongPositionLine step);
// Moves (erases at oldX, draws at newX) or only erases a vertical line of
// PosLineWidth on the screen inside the area (window coordinates of the object).
enum class LineStep { kErase, kMove };
void DrawPositionLine(Iactor& window, const Rect& area, std::int32_t newX, std::int32_t oldX, LineStep step);
// The line's width in pixels and its column in the line picture for a
// PosLineWidth value.
struct PositionLineImage {
  std::int32_t column;
  std::int32_t width;
};
PositionLineImage PositionLineImageFor(std::int32_t posLineWidth);

}  // namespace velto
