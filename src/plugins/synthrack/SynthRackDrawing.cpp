// Drawing the Synth Rack: the contour around the five rows, each row's box
// in its state, its texts, name boxes, arrows and (with an instrument) its
// buttons, and the meters the periodic redraw refreshes.
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/skin/Picture.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/text/Format.h"
#include "kernel/system/KernelSettings.h"
#include "model/objects/CurrentObjects.h"
#include "plugins/synthrack/SynthRack.h"
#include "plugins/synthrack/SynthRackSlot.h"
#include "realtime/door/Meters.h"
#include "shell/frames/MainPictures.h"
#include "shell/ShellSettings.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

const Layout& SlotLayout() { return GetLayout(&PlugInLayouts[kSynthSlotLayout]); }
const Layout& DisplayLayout() { return GetLayout(&PlugInLayouts[kSynthSlotDisplayLayout]); }
const Layout& RackButtonLayout() { return GetLayout(&LayoutSettings[kStandardButtonLayout]); }

// Lets a skin leave a colour out: the marker kColourNotGiven is replaced by the caller's fallback.
ColourWord Given(ColourWord colour, ColourWord otherwise) { return colour == kColourNotGiven ? otherwise : colour; }

// Mixes the state's background and text colours, so the slot number follows the row's state. The
// state is clamped because a layout holds colours for kLayoutColourStates states and may be drawn
// in a higher one.
ColourWord IndexColour(std::int32_t state) {
  const Layout& layout = SlotLayout();
  const auto s = static_cast<std::size_t>(std::clamp(state, 0, kLayoutColourStates - 1));
  return BlendColour(Given(layout.backColours[s], kWhite), Given(layout.foreColours[s], kBlack), 1, 2);
}

ColourWord DisplayTextColour() { return Given(DisplayLayout().foreColours[0], kWhite); }

void DrawNameBox(const Rect& box, const char* text) {
  DrawLayout(DisplayLayout(), 0, box.top, box.left, box.height, box.width);
  DrawMergedText(box, kSmallFont, text, DisplayTextColour(), kAlignCentre, 2);
}

void DrawArrow(const Rect& box, std::int32_t icon) {
  // A skin without this icon leaves the arrow undrawn; ClickArrow still steps the program then,
  // just without tracking the press.
  if (IconPicture* picture = SkinIconPicture(icon); picture != nullptr) DrawIconInRect(*picture, box, 0);
}

void DrawMeter(const SynthRackWindow& window, int slot, float level) {
  const Rect meter = window.FieldOf(slot, kMeterField);
  DrawPictureBarDefault(MainPicture(kLittleVu), std::clamp(level, 0.0f, 1.0f), meter.top, meter.left);
}

}  // namespace

void DrawMergedText(const Rect& box, FontSize font, const char* text, ColourWord colour, FourCC horizontal,
                    std::int32_t margin) {
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  // The pen's copy mode belongs to the canvas and outlives this call, so it is saved here and put
  // back after the text; otherwise later drawing would go on in the merging mode.
  const std::int32_t mode = canvas->pen.copyMode;
  canvas->pen.copyMode = 1;
  SetColours(colour, kBlack);
  DrawTextInRect(box, font, text, kAlignCentre, horizontal, margin);
  canvas->pen.copyMode = mode;
}

std::int32_t SynthRowState(int slot, int selected, std::int32_t stateCount) {
  // Also protects the modulo below, which would divide by zero with a single state.
  if (stateCount < 2) return 0;
  if (slot == selected) return stateCount - 1;
  // With 3 states the selected slot takes state 2 and the others alternate 0, 1, 0, 1 by slot
  // number. With 2 states the others all take 0.
  return slot % (stateCount - 1);
}

// Expects the caller to have begun drawing in the window, as Draw and RedrawSynthRackRow do. The
// row box goes first because the labels and the number are merged over it; drawing them earlier
// would let the box cover them.
void DrawSynthRackRow(SynthRackWindow& window, int slot) {
  const Layout& layout = SlotLayout();
  const std::int32_t state = SynthRowState(slot, window.selected, layout.stateCount);
  const Rect row = window.FieldOf(slot, kSlotField);
  DrawLayout(layout, state, row.top, row.left, row.height, row.width);
  const ColourWord labels = Given(layout.foreColours[static_cast<std::size_t>(std::clamp(state, 0, 7))], kWhite);
  DrawMergedText(window.FieldOf(slot, kSynthLabel), kSmallFont, "Synth", labels, kAlignCentre, 0);
  DrawMergedText(window.FieldOf(slot, kProgramLabel), kSmallFont, "Program", labels, kAlignCentre, 0);
  char number[8];
  Format("%2i", number, slot + 1);
  DrawMergedText(window.FieldOf(slot, kIndexField), kMediumFont, number, IndexColour(state), kAlignCentre, 0);
  // Starts the meter empty; the level comes with the next DrawSynthRackMeters, so redrawing a row
  // drops its meter to zero until then.
  DrawMeter(window, slot, 0.0f);
  AudioPlugIn* instrument = SynthSlotPlugin(CurrentProject(), slot);
  char name[kFormatCapacity];
  // Asked for an empty slot too, so what its name box shows is up to SynthSlotName, while the
  // program box stays blank.
  SynthSlotName(CurrentProject(), slot, name);
  DrawNameBox(window.FieldOf(slot, kSynthName), name);
  char program[kProgramNameCapacity] = "";
  if (instrument != nullptr) CurrentProgramName(*instrument, program);
  DrawNameBox(window.FieldOf(slot, kProgramName), program);
  DrawArrow(window.FieldOf(slot, kPreviousArrow), kIconArrowLeft);
  DrawArrow(window.FieldOf(slot, kNextArrow), kIconArrowRight);
  // An empty slot shows no buttons, and ClickField ignores clicks on their places to match.
  if (instrument == nullptr) return;
  for (const auto& [field, text] : SynthRowButtons()) {
    DrawLayoutBoxText(window.FieldOf(slot, field), kSmallFont, text, RackButtonLayout(), false);
  }
}

std::int32_t SynthRackWindow::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  FillRect(0, 0, bounds.height, bounds.width, ShellColours[kMainAreaColor]);
  // The height is 0 until the rack has been laid out; until then just the background is painted.
  if (row.height > 0) {
    const Layout& contour = GetLayout(&PlugInLayouts[kSynthRackContourLayout]);
    const Rect first = row.fields[kSlotField];
    const std::int32_t left = first.left - MarginOrNone(contour.leftMargin);
    const std::int32_t width = first.width + MarginOrNone(contour.leftMargin) + MarginOrNone(contour.rightMargin);
    const std::int32_t height = rowsTop + kSynthRackSlotCount * row.height + MarginOrNone(contour.bottomMargin);
    // The contour is drawn around all the slots and shifted up by the rows scrolled away: with
    // firstShown 2 and rows of 40 pixels it starts at -80. The window thus shows the matching part
    // of one tall frame.
    DrawLayout(contour, 0, -firstShown * row.height, left, height, width);
    for (int slot = firstShown; slot < firstShown + VisibleRows(true); ++slot) DrawSynthRackRow(*this, slot);
  }
  EndIactorDraw(*this);
  return 0;
}

void DrawSynthRackMeters(SynthRackWindow& window) {
  if (!window.IsShown()) return;
  BeginIactorDraw(window, false);
  for (int slot = window.firstShown; slot < window.firstShown + window.VisibleRows(true); ++slot) {
    const StereoLevel level = ReadSynthRackLevel(slot);
    // One bar stands for both channels, so it shows their mean: 0.5 and 0.25 give 0.375.
    DrawMeter(window, slot, std::min((level.left + level.right) / 2.0f, 1.0f));
  }
  EndIactorDraw(window);
}

void RedrawSynthRackRow(int slot) {
  SynthRackWindow& window = TheSynthRack();
  // A slot scrolled out of view needs no drawing now, as Draw paints it from the current state
  // once it is shown. A partly visible last row still counts as shown.
  if (!window.IsShown() || slot < window.firstShown || slot >= window.firstShown + window.VisibleRows(true)) return;
  BeginIactorDraw(window, false);
  DrawSynthRackRow(window, slot);
  EndIactorDraw(window);
}

}  // namespace velto
