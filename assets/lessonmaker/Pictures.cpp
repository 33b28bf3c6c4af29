/*
 * Makes the 640 x 480 pictures and the caption strips of a lesson from the running program's
 * screen. TakeScreen draws the frames into a canvas of its own, which WholeScreen shrinks or
 * ScreenPart crops. Both record in View::from which screen rectangle they show, and Map relies on
 * it to carry a screen place into the picture. Caption works apart from the screen, breaking its
 * text with Broken before it sizes the strip.
 */
#include "Pictures.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/screen/Screen.h"
#include "gui/screen/ScreenPicture.h"

namespace lessonmaker {
namespace {

using velto::Canvas;
using velto::ColourWord;
using velto::PixelType;

constexpr ColourWord kCaptionBack = velto::MakeColour(24, 34, 58);
constexpr ColourWord kCaptionEdge = velto::MakeColour(90, 120, 180);
constexpr int kCaptionMargin = 8;

// One lesson pixel from the screen pixels [y0, y1) x [x0, x1).
ColourWord Average(const Canvas& screen, int y0, int y1, int x0, int x1) {
  int red = 0, green = 0, blue = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const ColourWord colour = screen.ColourAt(y, x);
      red += velto::RedOf(colour);
      green += velto::GreenOf(colour);
      blue += velto::BlueOf(colour);
    }
  }
  const int n = (y1 - y0) * (x1 - x0);
  return velto::MakeColour((red + n / 2) / n, (green + n / 2) / n, (blue + n / 2) / n);
}

// Fills each line with as many words as fit. A single word wider than the width still gets a line
// of its own, uncut, and blank text gives no lines.
std::vector<std::string> Broken(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && velto::TextWidth(longer.c_str(), velto::kMediumFont) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

Rect View::Map(const Rect& screen) const {
  // Scales from the view's own origin: on a 1024 x 768 screen shown whole, left 512 becomes 512 *
  // 640 / 1024 = 320. For a full-size part the spans are equal and this is a plain shift.
  const auto scale = [](int v, int from, int span, int to) { return (v - from) * to / span; };
  const int top = std::clamp(scale(screen.top, from.top, from.height, kAreaHeight), 0, kAreaHeight);
  const int left = std::clamp(scale(screen.left, from.left, from.width, kAreaWidth), 0, kAreaWidth);
  // Both edges are scaled and cut before subtracting, so a place partly outside keeps its visible
  // part and one wholly outside ends with size zero.
  const int bottom = std::clamp(scale(screen.Bottom(), from.top, from.height, kAreaHeight), 0, kAreaHeight);
  const int right = std::clamp(scale(screen.left + screen.width, from.left, from.width, kAreaWidth), 0, kAreaWidth);
  return Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
              static_cast<std::int16_t>(bottom - top), static_cast<std::int16_t>(right - left)};
}

std::unique_ptr<Canvas> TakeScreen() {
  const Canvas* shown = velto::ScreenCanvas();
  if (shown == nullptr) return nullptr;
  // Has the size of the program's screen canvas but gets its pixels by drawing the frames anew;
  // the result is null when there is no screen or no canvas could be made.
  auto screen = Canvas::Create(PixelType::Rgb32, shown->Height(), shown->Width());
  if (screen != nullptr) velto::DrawFramesOnto(*screen);
  return screen;
}

View WholeScreen(const Canvas& screen) {
  View view{Canvas::Create(PixelType::Rgb32, kAreaHeight, kAreaWidth),
            Rect{0, 0, static_cast<std::int16_t>(screen.Height()), static_cast<std::int16_t>(screen.Width())}};
  for (int y = 0; y < kAreaHeight; ++y) {
    const int y0 = y * screen.Height() / kAreaHeight;
    // Neighbouring ranges meet without gaps: with 768 screen rows, lesson rows 0, 1 and 2 take
    // screen rows 0, 1-2 and 3. On a screen smaller than the lesson area a range could come out
    // empty, so it is widened to one pixel, which Average needs.
    const int y1 = std::max(y0 + 1, (y + 1) * screen.Height() / kAreaHeight);
    for (int x = 0; x < kAreaWidth; ++x) {
      const int x0 = x * screen.Width() / kAreaWidth;
      const int x1 = std::max(x0 + 1, (x + 1) * screen.Width() / kAreaWidth);
      view.picture->StoreRawPixel(y, x, view.picture->PixelOf(Average(screen, y0, y1, x0, x1)));
    }
  }
  return view;
}

View ScreenPart(const Canvas& screen, int top, int left) {
  // Moves the part back inside the screen: with 768 rows, top is at most 288. On a screen smaller
  // than the area it becomes 0, and the black fill shows where the copy does not reach.
  top = std::clamp(top, 0, std::max(0, screen.Height() - kAreaHeight));
  left = std::clamp(left, 0, std::max(0, screen.Width() - kAreaWidth));
  View view{Canvas::Create(PixelType::Rgb32, kAreaHeight, kAreaWidth),
            Rect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left), kAreaHeight, kAreaWidth}};
  view.picture->FillAll(velto::kBlack);
  view.picture->CopyRect(screen, top, left, std::min(kAreaHeight, screen.Height()),
                         std::min(kAreaWidth, screen.Width()), 0, 0);
  return view;
}

std::unique_ptr<Canvas> Caption(const std::string& text) {
  const std::vector<std::string> lines = Broken(text, kAreaWidth - 2 * kCaptionMargin);
  const int lineHeight = velto::MediumFontHeight + 4;
  // A one-line caption gets the height of two lines, so captions of one and two lines cover the
  // same strip; longer ones grow taller.
  const int height = static_cast<int>(std::max<std::size_t>(lines.size(), 2)) * lineHeight + 2 * kCaptionMargin;
  auto caption = Canvas::Create(PixelType::Rgb32, height, kAreaWidth);
  caption->FillAll(kCaptionBack);
  caption->FillRect(0, 0, 2, kAreaWidth, kCaptionEdge);
  caption->pen.fore = velto::kWhite;
  caption->pen.back = kCaptionBack;
  int y = kCaptionMargin + 1;
  for (const std::string& line : lines) {
    caption->pen.font = velto::kMediumFont;
    caption->pen.literalText = 1;
    const int x = (kAreaWidth - velto::TextWidth(line.c_str(), velto::kMediumFont)) / 2;
    velto::DrawText(*caption, y, x, line.c_str());
    y += lineHeight;
  }
  return caption;
}

}  // namespace lessonmaker
