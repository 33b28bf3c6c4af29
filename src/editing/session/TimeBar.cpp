// The time bar: the layout, the cycle over it, and bar numbers spaced so
// that they fit.
#include <algorithm>
#include <cstdint>

#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorDrawing.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/Layout.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

// The state wraps at the layout's number of states, so a layout with a single state uses its one
// colour inside the cycle as well. Counting at least one state avoids a division by zero.
ColourWord ForeColourOf(const Layout& layout, std::int32_t state) {
  const std::int32_t states = std::max<std::int32_t>(layout.stateCount, 1);
  const ColourWord colour = layout.foreColours[static_cast<std::size_t>(state % states)];
  return colour == kColourNotGiven ? kBlack : colour;
}

// Left belongs to the cycle and right does not. The default of 0 to 0 therefore contains no
// position, which suits a missing composition.
struct Cycle {
  Ticks left = 0;
  Ticks right = 0;
  bool Contains(Ticks t) const { return t >= left && t < right; }
};

// Needs beatsPerBar of at least 1, which DrawTimeBar ensures.
void DrawBarLabels(const EditSession& session, const Layout& layout, const Cycle& cycle, std::int32_t beatsPerBar) {
  const Rect& bar = session.timeBar;
  const std::int32_t step = TimeBarLabelStep(beatsPerBar, session.windowBeats, bar.width, SmallLettersWidth(1));
  const std::int64_t stepTicks = std::int64_t{step} * kTicksPerBeat;
  const std::int64_t barTicks = std::int64_t{beatsPerBar} * kTicksPerBeat;
  // Starting from a multiple of the step keeps the labels on the same bars while the window
  // scrolls. With 4 beats per bar, a step of 8 and a window from beat 10, this begins at beat 8 as
  // bar 3. That one is skipped, and bar 5 at beat 16 is the first drawn.
  std::int64_t t = session.windowStart / stepTicks * stepTicks;
  std::int64_t number = t / barTicks + 1;
  const std::int32_t textHeight = FontHeight(kSmallFont);
  const std::int32_t textY = bar.top + (bar.height - textHeight) / 2;
  Canvas* canvas = CurrentCanvas();
  const std::int32_t mode = canvas != nullptr ? canvas->pen.copyMode : 0;
  // The pen belongs to the shared canvas, so its mode is put back after the loop.
  if (canvas != nullptr) canvas->pen.copyMode = 1;
  for (; t < session.windowEnd; t += stepTicks, number += step / beatsPerBar) {
    if (t < session.windowStart) continue;
    const Ticks tick = static_cast<Ticks>(t);
    const std::int32_t x = TimeToX(tick);
    DrawVLine(x, bar.top + 2, bar.Bottom() - 3, kGrey);
    char text[16];
    Format("%l", text, static_cast<std::int32_t>(number));
    // The line stays even where its number would run over the right edge.
    if (x + TextWidth(text, kSmallFont) + 2 > bar.Right()) continue;
    SetColours(ForeColourOf(layout, cycle.Contains(tick) ? 1 : 0), kBlack);
    DrawSmallText(textY, x + 2, "%s", text);
  }
  if (canvas != nullptr) canvas->pen.copyMode = mode;
}

}  // namespace

// Doubles the step from one bar until the labels fit, each given four letters and 2 pixels. With 4
// beats per bar, 64 beats, a width of 300 and letters of 6, there are 16 bars but room for 300 /
// 26 = 11, so the step becomes 8 beats.
std::int32_t TimeBarLabelStep(std::int32_t beatsPerBar, std::int32_t windowBeats, std::int32_t barWidth,
                              std::int32_t letterWidth) {
  const std::int32_t beats = std::max(beatsPerBar, 1);
  std::int64_t bars = windowBeats / beats;
  const std::int64_t room = barWidth / std::max(4 * letterWidth + 2, 1);
  std::int64_t step = beats;
  while (room < bars && step < (std::int64_t{1} << 24)) {
    step *= 2;
    bars /= 2;
  }
  return static_cast<std::int32_t>(step);
}

void DrawTimeBar(EditSession& session) {
  Iactor* editor = StructureFrameHost().editor;
  if (editor != nullptr) BeginIactorDraw(*editor, false);
  const Layout& layout = GetLayout(&EditingLayouts[kStructureEditorsTimebarLayout]);
  const Rect& bar = session.timeBar;
  DrawLayout(layout, 0, bar.top, bar.left, bar.height, bar.width);
  const Composition* composition = CurrentComposition();
  Cycle cycle;
  if (composition != nullptr) cycle = {composition->leftLocator, composition->rightLocator};
  // Drawn only when cycle and window overlap. The ends are then cut to the bar, since either
  // locator may lie outside the window.
  if (composition != nullptr && cycle.left < session.windowEnd && session.windowStart < cycle.right) {
    const std::int32_t x1 = std::max<std::int32_t>(TimeToX(cycle.left), bar.left);
    const std::int32_t x2 = std::min<std::int32_t>(TimeToX(cycle.right), bar.Right());
    DrawLayout(layout, 1, bar.top, x1, bar.height, x2 - x1);
  }
  const std::int32_t beatsPerBar = composition != nullptr && composition->beatsPerBar > 0 ? composition->beatsPerBar : 4;
  DrawBarLabels(session, layout, cycle, beatsPerBar);
  if (editor != nullptr) EndIactorDraw(*editor);
}

}  // namespace velto
