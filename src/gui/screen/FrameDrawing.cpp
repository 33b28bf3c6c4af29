// Drawing a frame: title bar, work area and the client's own drawing.
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/screen/Frame.h"
#include "gui/objects/IactorLayout.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {


// Paints a frame from back to front: the title bar's box, the title over it, the work area's box,
// and last the client callback, which draws on top. DrawFrame runs the whole sequence, while
// DrawTitleBar can also be called alone to change the title. Each step has its own BeginIactorDraw
// and EndIactorDraw pair, and these nest inside DrawFrame's.
void DrawLayoutBox(const std::int32_t* layout, std::int32_t y, std::int32_t x, std::int32_t height,
                   std::int32_t width) {
  if (height <= 0 || width <= 0) return;
  DrawLayoutOf(layout, 0, y, x, height, width);
}

// The title centred in the title bar's text rectangle, merged over the bar.
void DrawTitleText(const Frame& frame) {
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr || frame.frameTitle[0] == '\0') return;
  const LayoutMargins margins = LayoutMarginsOf(frame.titleLayout);
  const FontSize font = frame.titleFontSize;
  // The title is centred in the space the buttons leave, not in the whole bar: at width 200 with
  // 40 taken, in 160.
  const Rect area =
      MakeRect(margins.top, margins.left, FontHeight(font), frame.Bounds().width - TitleBarBesideText(frame));
  if (area.IsEmpty()) return;
  char text[kFrameTitleCapacity];
  // Cutting shortens the text in place, so it works on a copy and the full title survives for a
  // wider bar.
  StrCopy(frame.frameTitle.data(), text, kFrameTitleCapacity - 1);
  if (TextWidth(text, font) > area.width) CutTextToWidth(text, font, area.width, kAlignCentre);
  const TextPlacement place = PlaceTextInRect(area, kAlignCentre, kAlignCentre, 0, FontHeight(font),
                                              TextWidth(text, font));
  Pen& pen = canvas->pen;
  pen.font = font;
  pen.fore = LayoutForeColour(frame.titleLayout, 0);
  pen.copyMode = 1;
  pen.literalText = kByteOn;
  DrawTextWith(*canvas, place.y, place.x, text, FormatArgs{});
}

}  // namespace

void DrawTitleBar(Frame& frame, const char* newTitle) {
  // Without a title bar a new title is not stored either.
  if (frame.hasTitleBar == 0) return;
  BeginIactorDraw(frame, false);
  DrawLayoutBox(frame.titleLayout, 0, 0, frame.titleBarHeight, frame.Bounds().width);
  if (newTitle != nullptr) StrCopy(newTitle, frame.frameTitle.data(), kFrameTitleCapacity - 1);
  DrawTitleText(frame);
  EndIactorDraw(frame);
}

void DrawFrameBody(Frame& frame) {
  DrawTitleBar(frame, nullptr);
  BeginIactorDraw(frame, false);
  const Rect bounds = frame.Bounds();
  DrawLayoutBox(frame.workLayout, frame.titleBarHeight, 0, bounds.height - frame.titleBarHeight, bounds.width);
  EndIactorDraw(frame);
}

std::int32_t DrawFrame(Frame& frame, FourCC code) {
  // In this state neither the work area nor the client callback is drawn.
  if (frame.titleBarOnly != 0) {
    DrawTitleBar(frame, nullptr);
    return 0;
  }
  BeginIactorDraw(frame, true);
  DrawFrameBody(frame);
  // Drawing can happen while another event is being handled, so that event is saved and restored
  // around the DRAW event. If it cannot be saved, the client is not called.
  if (frame.clientCallback != nullptr && PushEvent(CurrentEvent)) {
    MakeEvent(CurrentEvent, kDraw, code);
    frame.clientCallback(frame);
    PopEvent(CurrentEvent);
  }
  EndIactorDraw(frame);
  return 0;
}

}  // namespace velto
