// What lesson steps do on the screen: pictures drawn into the lesson frame,
// the pointer glided to a place (or a pointer of its own drawn where the
// system will not move the real one), boxes blinked.
#include <algorithm>
#include <array>

#include "gui/skin/Bitmap.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputOutlets.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/Screen.h"
#include "kernel/system/BusyWait.h"
#include "kernel/system/ScreenMetrics.h"
#include "shell/lessons/LessonPlayer.h"

namespace velto {
namespace {

constexpr std::int32_t kGlideSteps = 128;
constexpr std::int32_t kGlideStepMs = 5;
constexpr std::int32_t kBlinks = 4;
constexpr std::int32_t kBlinkMs = 250;
constexpr std::int32_t kBoxLine = 4;
constexpr std::int32_t kPointerSize = 16;

// The arrow drawn in place of a pointer the system will not move: a row of
// the outline ('#') and the fill ('.') per line.
constexpr std::array<const char*, kPointerSize> kPointerRows = {
    "#",           "##",          "#.#",         "#..#",        "#...#",       "#....#",
    "#.....#",     "#......#",    "#.......#",   "#........#",  "#.....#####", "#..#..#",
    "#.# #..#",    "##  #..#",    "#    #..#",   "      ##"};

// The pointer the lesson draws itself, with what lies under it.
struct DrawnPointer {
  BitmapHandle under;
  std::int32_t y = 0, x = 0;
  bool shown = false;
};
DrawnPointer& ThePointer() {
  static DrawnPointer pointer;
  return pointer;
}

// Drawing copies the changed rectangle to the screen; what else waits goes too.
void Transfer() { UpdateScreen(); }

// A rectangle of the frame's bitmap into a new bitmap (null when there is no
// room); read inside a drawing of the frame, so that its clip is the frame's.
BitmapHandle SaveFrameRect(Frame& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  Canvas* canvas = frame.FrameCanvas();
  if (canvas == nullptr) return nullptr;
  BitmapHandle saved = NewBitmap(height, width, canvas->BitsPerPixel());
  if (Canvas* copy = BitmapCanvas(saved)) {
    BeginIactorDraw(frame, false);
    copy->CopyRect(*canvas, y, x, height, width, 0, 0);
    EndIactorDraw(frame);
  }
  return saved;
}

void HideDrawnPointer(Frame& frame) {
  DrawnPointer& pointer = ThePointer();
  if (!pointer.shown) return;
  pointer.shown = false;
  if (const Canvas* under = BitmapCanvas(pointer.under)) {
    BeginIactorDraw(frame, false);
    DrawBitmap(*under, 0, 0, kPointerSize, kPointerSize, pointer.y, pointer.x);
    EndIactorDraw(frame);
  }
  FreeBitmap(pointer.under);
  Transfer();
}

void ShowDrawnPointer(Frame& frame, std::int32_t y, std::int32_t x) {
  DrawnPointer& pointer = ThePointer();
  pointer.under = SaveFrameRect(frame, y, x, kPointerSize, kPointerSize);
  BeginIactorDraw(frame, false);
  for (std::int32_t row = 0; row < kPointerSize; ++row) {
    const char* pixels = kPointerRows[static_cast<std::size_t>(row)];
    for (std::int32_t column = 0; pixels[column] != '\0'; ++column) {
      if (pixels[column] == ' ') continue;
      SetPixel(y + row, x + column, pixels[column] == '#' ? kBlack : kWhite);
    }
  }
  EndIactorDraw(frame);
  pointer = {std::move(pointer.under), y, x, true};
  Transfer();
}

// Where the glide starts: the drawn pointer when there is one, else the
// system's pointer.
void PointerNow(std::int32_t& y, std::int32_t& x) {
  if (ThePointer().shown) {
    y = ThePointer().y;
    x = ThePointer().x;
    return;
  }
  PollInput();
  y = CursorState.y;
  x = CursorState.x;
}

std::int32_t Between(std::int32_t from, std::int32_t to, std::int32_t k) {
  const std::int32_t span = (to - from) * k;
  const std::int32_t half = kGlideSteps / 2;
  return from + (span >= 0 ? (span + half) / kGlideSteps : -((-span + half) / kGlideSteps));
}

}  // namespace

void DrawLessonPicture(Frame& frame, const Canvas& picture, std::int32_t y, std::int32_t x) {
  const DrawnPointer& pointer = ThePointer();
  const bool pointerShown = pointer.shown;
  const std::int32_t pointerY = pointer.y, pointerX = pointer.x;
  HideDrawnPointer(frame);
  BeginIactorDraw(frame, false);
  DrawBitmap(picture, 0, 0, picture.Height(), picture.Width(), y, x);
  EndIactorDraw(frame);
  Transfer();
  if (pointerShown) ShowDrawnPointer(frame, pointerY, pointerX);
}

void MoveLessonPointerTo(Frame& frame, std::int32_t y, std::int32_t x) {
  std::int32_t fromY = 0, fromX = 0;
  PointerNow(fromY, fromX);
  for (std::int32_t k = 1; k <= kGlideSteps; ++k) {
    const std::int32_t stepY = Between(fromY, y, k), stepX = Between(fromX, x, k);
    const bool warped = !ThePointer().shown && SetMousePosition(stepY, stepX);
    if (!warped) {
      HideDrawnPointer(frame);
      ShowDrawnPointer(frame, stepY, stepX);
    }
    RestMs(kGlideStepMs);
  }
}

void ForgetLessonPointer(Frame& frame) { HideDrawnPointer(frame); }

void IndicateLessonBox(Frame& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  if (height <= 0 || width <= 0) return;
  BitmapHandle saved = SaveFrameRect(frame, y, x, height, width);
  const Canvas* under = BitmapCanvas(saved);
  if (under == nullptr) return;
  for (std::int32_t blink = 0; blink < kBlinks; ++blink) {
    BeginIactorDraw(frame, false);
    FillRect(y, x, std::min(kBoxLine, height), width, kRed);
    FillRect(y + height - std::min(kBoxLine, height), x, std::min(kBoxLine, height), width, kRed);
    FillRect(y, x, height, std::min(kBoxLine, width), kRed);
    FillRect(y, x + width - std::min(kBoxLine, width), height, std::min(kBoxLine, width), kRed);
    EndIactorDraw(frame);
    Transfer();
    RestMs(kBlinkMs);
    BeginIactorDraw(frame, false);
    DrawBitmap(*under, 0, 0, height, width, y, x);
    EndIactorDraw(frame);
    Transfer();
    RestMs(kBlinkMs);
  }
  FreeBitmap(saved);
}

}  // namespace velto
