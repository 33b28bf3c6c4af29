#pragma once
// The lesson's pictures, drawn while the program runs: its screen as the
// user sees it, made to fit the 640 x 480 lesson area (scaled down, or a
// part of it at full size), and the captions of the spoken lines drawn with
// the skin's own font.
#include <memory>
#include <string>

#include "gui/canvas/Canvas.h"
#include "gui/regions/Rect.h"

namespace lessonmaker {

inline constexpr int kAreaHeight = 480;
inline constexpr int kAreaWidth = 640;

using Rect = velto::Rect;

// A picture of the lesson area and how screen places map onto it.
struct View {
  std::unique_ptr<velto::Canvas> picture;
  Rect from;  // the screen rectangle it shows
  // A screen rectangle in the lesson area's coordinates, cut to it.
  Rect Map(const Rect& screen) const;
};
// The screen composition as the program shows it.
std::unique_ptr<velto::Canvas> TakeScreen();
// The whole screen, each lesson pixel the average of the screen pixels it covers.
View WholeScreen(const velto::Canvas& screen);
// The lesson area's worth of the screen at full size, from (top, left) kept
// inside the screen.
View ScreenPart(const velto::Canvas& screen, int top, int left);

// The caption strip of a line: white text of the medium font on a dark band,
// broken into lines that fit the lesson's width.
std::unique_ptr<velto::Canvas> Caption(const std::string& text);

}  // namespace lessonmaker
