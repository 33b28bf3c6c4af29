// The Synth Rack window: its place in the Sound Frame, the fitting of a
// row's fields to the frame's width, the scroll bar over the five rows and
// the selected slot.
#include <algorithm>

#include "gui/fonts/Font.h"
#include "gui/skin/Icon.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/system/KernelSettings.h"
#include "plugins/synthrack/SynthRack.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainPictures.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

constexpr std::int32_t kRackScrollBarWidth = 16;
// Starting values of the fitting loop in LayOutSynthRow, which takes 3 from the gap and 1 from the
// letters at a time. From 48 and 24 the gap reaches 0 after 16 steps, with 8 letters left.
constexpr std::int32_t kStartGap = 48;
constexpr std::int32_t kStartLetters = 24;
constexpr std::int32_t kMeterGap = 16;
constexpr std::int32_t kLabelGap = 4;
constexpr std::int32_t kStackGap = 2;
constexpr std::int32_t kRackScrollCode = static_cast<std::int32_t>(MakeCode("SBAR"));

// The four margins are positional: top, left, bottom, right. MarginOrNone passes each one through,
// so a skin's margin reaches the row sizes in the form that function gives it.
Borders BordersOf(const std::int32_t* reference) {
  const Layout& layout = GetLayout(reference);
  return {MarginOrNone(layout.topMargin), MarginOrNone(layout.leftMargin), MarginOrNone(layout.bottomMargin),
          MarginOrNone(layout.rightMargin)};
}

// A width larger than the rectangle's gives a place left of it, so the overhang is shared by both
// sides: left 100, rectangle width 60 and button width 80 give 100 - 10 = 90.
std::int32_t CentredLeft(const Rect& over, std::int32_t width) { return over.left + (over.width - width) / 2; }

// The sizes that follow from the metrics and one trial of gap and letters. LayOutSynthRow
// recomputes the whole set at each step of its fitting loop.
struct RowSizes {
  std::int32_t box = 0;     // name box width
  std::int32_t boxHeight = 0;
  std::int32_t buttonHeight = 0;
  std::int32_t width = 0;   // the first line, borders included
};

// The width sum has to match the chain of Right() calls that places the fields in LayOutSynthRow;
// a field added there needs its width and gap here too. The gap and the name box each occur three
// times, the third box being the routing button. One fitting step therefore saves 9 pixels plus
// three small letters, 27 pixels for a letter 6 wide.
RowSizes SizesFor(const SynthRowMetrics& m, std::int32_t gap, std::int32_t letters) {
  RowSizes s;
  s.box = letters * m.smallLetter + m.display.left + m.display.right;
  s.boxHeight = m.smallHeight + m.display.top + m.display.bottom;
  s.buttonHeight = m.smallHeight + m.button.top + m.button.bottom;
  s.width = m.slot.left + m.indexWidth + kMeterGap + m.meterWidth + gap + m.synthLabelWidth + kLabelGap + s.box +
            gap + m.programLabelWidth + kLabelGap + s.box + 2 * m.iconSize + gap + s.box + m.slot.right;
  return s;
}

}  // namespace

// Works from the metrics and the width alone and touches no window. The rectangles count from the
// row's own top, and FieldOf moves them to the place of a given slot.
SynthRowLayout LayOutSynthRow(const SynthRowMetrics& m, std::int32_t availableWidth) {
  SynthRowLayout row;
  row.gap = kStartGap;
  row.boxLetters = kStartLetters;
  RowSizes s = SizesFor(m, row.gap, row.boxLetters);
  // Narrows until the row fits or the gap is used up. A row that is still too wide at gap 0 is
  // laid out as it is, wider than the room.
  while (s.width > availableWidth && row.gap > 0) {
    row.gap = std::max(row.gap - 3, 0);
    row.boxLetters = std::max(row.boxLetters - 1, 1);
    s = SizesFor(m, row.gap, row.boxLetters);
  }
  const std::int32_t buttonPadding = m.button.left + m.button.right;
  // The row is as high as the tallest of three stacks: a name box over a button, two buttons (the
  // routing button over Options), or the meter alone.
  const std::int32_t content = std::max({s.boxHeight + kStackGap + s.buttonHeight,
                                         s.buttonHeight + kStackGap + s.buttonHeight, m.meterHeight});
  row.height = content + m.slot.top + m.slot.bottom;
  // Centres the row in the room. Held at 0 when the row is too wide, so the overflow falls on the
  // right and the index and meter stay in view.
  const std::int32_t left = std::max((availableWidth - s.width) / 2, 0);
  const std::int32_t top = m.slot.top;
  // Labels, boxes, arrows and the routing button differ in height; inLine centres each of them on
  // this common first line, while inRow centres the index and the meter over the full row.
  const std::int32_t line = std::max(s.boxHeight, s.buttonHeight);
  const auto inLine = [&](std::int32_t height) { return top + (line - height) / 2; };
  const auto inRow = [&](std::int32_t height) { return (row.height - height) / 2; };
  auto& f = row.fields;
  // Covers the whole row, borders included, which is why SlotAt tests clicks against this field.
  f[kSlotField] = MakeRect(0, left, row.height, s.width);
  f[kIndexField] = MakeRect(inRow(m.indexHeight), left + m.slot.left, m.indexHeight, m.indexWidth);
  f[kMeterField] = MakeRect(inRow(m.meterHeight), f[kIndexField].Right() + kMeterGap, m.meterHeight, m.meterWidth);
  f[kSynthLabel] = MakeRect(inLine(m.smallHeight), f[kMeterField].Right() + row.gap, m.smallHeight, m.synthLabelWidth);
  f[kSynthName] = MakeRect(inLine(s.boxHeight), f[kSynthLabel].Right() + kLabelGap, s.boxHeight, s.box);
  f[kProgramLabel] = MakeRect(inLine(m.smallHeight), f[kSynthName].Right() + row.gap, m.smallHeight, m.programLabelWidth);
  f[kProgramName] = MakeRect(inLine(s.boxHeight), f[kProgramLabel].Right() + kLabelGap, s.boxHeight, s.box);
  f[kPreviousArrow] = MakeRect(inLine(m.iconSize), f[kProgramName].Right(), m.iconSize, m.iconSize);
  f[kNextArrow] = MakeRect(inLine(m.iconSize), f[kPreviousArrow].Right(), m.iconSize, m.iconSize);
  f[kRoutingButton] = MakeRect(inLine(s.buttonHeight), f[kNextArrow].Right() + row.gap, s.buttonHeight, s.box);
  // The second line of buttons rests on the bottom border but keeps at least kStackGap below the
  // name box. With no borders, boxes and buttons 10 high and a meter of 40, the row is 40 high and
  // the buttons start at max(12, 30) = 30.
  const std::int32_t second =
      std::max(f[kSynthName].Bottom() + kStackGap, row.height - m.slot.bottom - s.buttonHeight);
  const std::int32_t editWidth = m.editWidth + buttonPadding;
  f[kEditButton] = MakeRect(second, CentredLeft(f[kSynthName], editWidth), s.buttonHeight, editWidth);
  const std::int32_t loadSave = m.loadSaveWidth + buttonPadding;
  const Rect& program = f[kProgramName];
  // The same space goes before, between and after Load and Save. A box 150 wide with buttons of 45
  // gives (150 - 90) / 3 = 20, so Load covers 20 to 65 and Save 85 to 130 within the box.
  const std::int32_t third = (program.width - 2 * loadSave) / 3;
  f[kLoadButton] = MakeRect(second, program.left + third, s.buttonHeight, loadSave);
  f[kSaveButton] = MakeRect(second, program.Right() - third - loadSave, s.buttonHeight, loadSave);
  const std::int32_t optionsWidth = m.optionsWidth + buttonPadding;
  f[kOptionsButton] = MakeRect(second, CentredLeft(f[kRoutingButton], optionsWidth), s.buttonHeight, optionsWidth);
  return row;
}

// Gathers what the row needs from fonts, pictures and skin. LayOutSynthRack calls it afresh for
// each layout, so a changed font or skin takes effect with the next one.
SynthRowMetrics MeasureSynthRow() {
  SynthRowMetrics m;
  m.smallLetter = CharWidth(kSmallFont, 'a');
  m.smallHeight = FontHeight(kSmallFont);
  m.indexWidth = TextWidth("00", kMediumFont);
  m.indexHeight = FontHeight(kMediumFont);
  const Picture& meter = MainPicture(kLittleVu);
  m.meterHeight = meter.frameHeight;
  m.meterWidth = meter.frameWidth;
  // Four pixels more than the small font's height, held to 16: a height of 10 gives 14, a height
  // of 14 gives 16.
  m.iconSize = std::min<std::int32_t>(16, m.smallHeight + 4);
  m.synthLabelWidth = TextWidth("Synth", kSmallFont);
  m.programLabelWidth = TextWidth("Program", kSmallFont);
  m.editWidth = TextWidth("Edit", kSmallFont);
  m.loadSaveWidth = std::max(TextWidth("Load", kSmallFont), TextWidth("Save", kSmallFont));
  m.optionsWidth = TextWidth("Options", kSmallFont);
  m.slot = BordersOf(&PlugInLayouts[kSynthSlotLayout]);
  m.display = BordersOf(&PlugInLayouts[kSynthSlotDisplayLayout]);
  m.button = BordersOf(&LayoutSettings[kStandardButtonLayout]);
  return m;
}

SynthRackWindow::SynthRackWindow() { SetTitleText(*this, "Synth Rack"); }

// Answers -1, meaning yes, to the question whether the window can be maximised, and 0 to other
// queries.
std::int32_t SynthRackWindow::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

std::int32_t SynthRackWindow::HandleEvent() { return HandleSynthRackEvent(*this); }

// Turns a row-relative field into window coordinates. With firstShown 2, rowsTop 4 and rows 50
// high, slot 3 is moved down by 4 + 50 = 54. Slots above firstShown come out above the rows' area.
Rect SynthRackWindow::FieldOf(int slot, SynthRowField field) const {
  Rect r = row.fields[static_cast<std::size_t>(field)];
  r.top = static_cast<std::int16_t>(r.top + rowsTop + (slot - firstShown) * row.height);
  return r;
}

// Counts rows from firstShown down, whole ones or, with partly, the cut-off one as well. Room for
// 230 pixels and rows of 50 give 4 or 5, limited to the slots that remain from firstShown on. The
// first test guards the division before a layout has set the row height.
std::int32_t SynthRackWindow::VisibleRows(bool partly) const {
  if (row.height <= 0) return 0;
  const std::int32_t room = Bounds().height - rowsTop;
  std::int32_t rows = std::max(room, 0) / row.height;
  if (partly && room % row.height != 0) ++rows;
  return std::min(rows, kSynthRackSlotCount - firstShown);
}

// The partly shown last row counts too, so a click on its visible part finds its slot. Points
// beside or below the rows give -1.
int SynthRackWindow::SlotAt(std::int32_t y, std::int32_t x) const {
  for (int s = firstShown; s < firstShown + VisibleRows(true); ++s) {
    if (FieldOf(s, kSlotField).RectContains(y, x)) return s;
  }
  return -1;
}

// The one window, made at the first call. Its selected slot and scroll position outlast closing
// and reopening.
SynthRackWindow& TheSynthRack() {
  static SynthRackWindow window;
  return window;
}

PlayerId SynthSlotPlayer(int slot, int channel) { return SynthRackPlayerId(slot, channel); }

void LayOutSynthRack(std::int32_t height, std::int32_t width) {
  SynthRackWindow& w = TheSynthRack();
  if (height <= 0 || width <= 0) {
    SetIactorSize(w, 0, 0);
    return;
  }
  // The scroll bar's strip is taken off before the fitting, so a row that fits does not run under
  // the bar.
  w.row = LayOutSynthRow(MeasureSynthRow(), width - kRackScrollBarWidth);
  w.rowsTop = BordersOf(&PlugInLayouts[kSynthRackContourLayout]).top;
  SetIactorSize(w, height, width);
  w.firstShown = std::clamp(w.firstShown, 0, kSynthRackSlotCount - 1);
  w.flags |= kRedrawAlways | kFocusOnClick;
  SetHelpKeyText(w, "The Synth Rack");
}

namespace {

// Closes the bar left from an earlier opening before making a new one. The window must have its
// size by now, since the bar's length and place come from its bounds. The view counts whole rows,
// so a cut-off last row can still be scrolled to.
void OpenScroll(SynthRackWindow& w) {
  CloseIactor(w.scrollBar);
  const Rect bounds = w.Bounds();
  if (bounds.height <= 0) return;
  OpenScrollBar(w.scrollBar, bounds.height, kVertical, 0, kSynthRackSlotCount, kRackScrollCode);
  SetScrollView(w.scrollBar, w.firstShown, w.firstShown + w.VisibleRows(false));
  OpenIactor(w.scrollBar, &w, 0, bounds.width - kRackScrollBarWidth);
}

}  // namespace

// The order matters: the frame is emptied and, if asked, restored before its client rectangle is
// read, the rectangle decides the layout, and the scroll bar needs the laid-out bounds.
void OpenSynthRack(bool restore) {
  SynthRackWindow& w = TheSynthRack();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  LayOutSynthRack(room.height, room.width);
  ShowInFrame(frame, kSynthRackCode, "Synth Rack", w, true);
  OpenScroll(w);
  ShowIactor(w, true, true);
  SetFrameButton(frame, kSynthRackButtonCode);
}

// The selection is stored even while the window is closed; scrolling and redrawing follow only for
// an open one. A slot number out of range changes nothing.
void SelectSynthRackSlot(int slot) {
  if (slot < 0 || slot >= kSynthRackSlotCount) return;
  SynthRackWindow& w = TheSynthRack();
  w.selected = slot;
  if (!w.IsOpen()) return;
  const std::int32_t visible = w.VisibleRows(false);
  if (slot < w.firstShown || slot >= w.firstShown + visible) {
    // Brings the slot to about the middle: slot 4 with 3 rows visible gives 4 - 1 = 3. VisibleRows
    // is asked again below because its result depends on firstShown; from row 3 of five, 2 rows
    // are left rather than 3.
    w.firstShown = std::max(slot - visible / 2, 0);
    if (w.scrollBar.IsOpen()) SetScrollView(w.scrollBar, w.firstShown, w.firstShown + w.VisibleRows(false));
  }
  InvalidateIactor(w, false);
}

void InstallSynthRackActions() {
  SetUserFuncAction(kSynthRackCode, [](FourCC) { OpenSynthRack(true); });
}

}  // namespace velto
