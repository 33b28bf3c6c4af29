// The dialog "<instrument> Output Routing": one row per output with its
// label, the channel strip it plays into and its panning, and a jump icon
// to that strip in the Audio Mixing Desk.
#include <algorithm>

#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/events/MidiValueTexts.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "gui/canvas/Canvas.h"
#include "model/base/UserFuncCodes.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "plugins/synthrack/SynthRack.h"
#include "shell/UserFuncMenus.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

constexpr std::int32_t kHeaderHeight = 16;
constexpr std::int32_t kDefaultClientHeight = 600;

// The order is the order on screen from left to right. Cell finds a column's right edge by adding
// 1 to its value, so Jump has to stay last.
enum class Column { Label, Channel, Panning, Jump };

// The table inside the dialog. It edits the project's routing in place, with no working copy, so a
// change counts at once and closing the dialog has nothing to apply or undo.
// EditSynthOutputRouting fills the fields before the table is opened.
class RoutingTable final : public Iactor {
 public:
  std::int32_t Draw(FourCC code) override;
  std::int32_t HandleEvent() override;

  // Left edges in pixels, growing with the font. A letter 6 wide gives 0, 160, 320 and 432.
  std::int32_t ColumnLeft(Column column) const {
    switch (column) {
      case Column::Label: return 0;
      case Column::Channel: return 24 * letter + 16;
      case Column::Panning: return 48 * letter + 32;
      case Column::Jump: return 64 * letter + 48;
    }
    return 0;
  }
  // A cell runs up to the next column's left edge, the last one to the table's right side. With a
  // letter of 6 the channel cell spans 160 to 320.
  Rect Cell(int output, Column column) const {
    const std::int32_t left = ColumnLeft(column);
    const std::int32_t right = column == Column::Jump ? Bounds().width : ColumnLeft(static_cast<Column>(static_cast<int>(column) + 1));
    return MakeRect(kHeaderHeight + output * rowHeight, left, rowHeight, right - left);
  }
  SynthOutputRouting& Routing() const { return project->synthRouting[slot]; }
  void DrawRow(int output);
  void ClickCell(int output, Column column);

  // Project and instrument are borrowed, not owned, and have to outlive the modal run.
  Project* project = nullptr;
  int slot = 0;
  AudioPlugIn* instrument = nullptr;
  std::int32_t outputs = 0;
  // A click's y is divided by this height to find its output, so it must not be 0.
  std::int32_t rowHeight = 16;
  std::int32_t letter = 6;
};

ColourWord TextColour() { return kBlack; }

// Paints the whole row white first, so a shorter text leaves nothing of the old one behind. Both
// callers have begun drawing on the table before they call it.
void RoutingTable::DrawRow(int output) {
  const Rect row = MakeRect(kHeaderHeight + output * rowHeight, 0, rowHeight, Bounds().width);
  FillRect(row.top, row.left, row.height, row.width, kWhite);
  DrawHLine(row.Bottom() - 1, 0, row.width - 1, MakeColour(160, 160, 160));
  char label[64];
  OutputLabel(*instrument, output, label);
  DrawMergedText(Cell(output, Column::Label), kSmallFont, label, TextColour(), kAlignLeft, 2);
  const std::int32_t channel = RoutedChannel(Routing(), output);
  const char* strip = channel >= 0 ? project->mixer.names[kChannelsSection][channel] : "No Output";
  DrawMergedText(Cell(output, Column::Channel), kSmallFont, strip, TextColour(), kAlignLeft, 2);
  char pan[kValueTextSize];
  DrawMergedText(Cell(output, Column::Panning), kSmallFont, MidiPanText(RoutedPan(Routing(), output), pan),
                 TextColour(), kAlignLeft, 2);
  if (IconPicture* jump = SkinIconPicture(kIconJump); jump != nullptr) {
    // The icon column is narrower than the icon: it keeps to the right edge.
    const std::int32_t size = std::min<std::int32_t>(rowHeight, 12);
    // Centred in the row, 2 pixels from the right edge. A row 16 high and 440 wide puts the 12
    // pixel icon at 426, still inside the Jump column's click area, which starts at 432 - 8 = 424.
    DrawIconInRect(*jump, MakeRect(row.top + (rowHeight - size) / 2, row.width - size - 2, size, size), 0);
  }
}

std::int32_t RoutingTable::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  FillRect(0, 0, kHeaderHeight, bounds.width, MakeColour(208, 208, 208));
  const auto header = [&](Column column, const char* text) {
    DrawMergedText(MakeRect(0, ColumnLeft(column), kHeaderHeight, 24 * letter), kSmallFont, text, TextColour(),
                   kAlignLeft, 2);
  };
  header(Column::Label, "VSTI Label");
  header(Column::Channel, "Mixdesk Channel");
  header(Column::Panning, "Panning");
  for (int output = 0; output < outputs; ++output) DrawRow(output);
  // The column lines come after the rows, whose white fill would otherwise cover them. They stand
  // 8 pixels left of a column's text, the same border HandleEvent uses for clicks.
  for (const Column column : {Column::Channel, Column::Panning, Column::Jump}) {
    DrawVLine(ColumnLeft(column) - 8, 0, bounds.height - 1, MakeColour(160, 160, 160));
  }
  EndIactorDraw(*this);
  return 0;
}

// Cases that break have changed the routing and lead to a redraw of this one row. Cases that
// return, among them cancelled choosers, leave routing and picture as they were.
void RoutingTable::ClickCell(int output, Column column) {
  SynthOutputRouting& routing = Routing();
  switch (column) {
    case Column::Channel: {
      // "None" takes place 0, so strips are shifted by one: choosing entry 3 stores strip 2, and
      // entry 0 stores -1, which is drawn as "No Output".
      std::vector<const char*> names{"None"};
      for (int strip = 0; strip < kMixerStripCount; ++strip) names.push_back(project->mixer.names[kChannelsSection][strip]);
      const std::int32_t chosen = ChooseFromListV(MouseY(kGlobalMarker), MouseX(kGlobalMarker), nullptr, names);
      if (chosen < 0) return;
      SetRoutedChannel(routing, output, chosen - 1);
      break;
    }
    case Column::Panning: {
      // A local copy goes to the dialog, and the routing is written only after it has been
      // confirmed.
      std::int32_t pan = RoutedPan(routing, output);
      if (!EditNumberInDialog("Panning", pan, 0, 127)) return;
      SetRoutedPan(routing, output, pan);
      break;
    }
    case Column::Jump:
      if (RoutedChannel(routing, output) < 0) return;
      RunUserFuncOrNotice(kAudioMixingDeskCode);
      return;
    case Column::Label: return;
  }
  BeginIactorDraw(*this, false);
  DrawRow(output);
  EndIactorDraw(*this);
}

// Events other than clicks go back as not handled. Clicks on the header or below the last output
// are used up without effect. The mouse is made local first, since the rows and columns are
// measured from the table's corner.
std::int32_t RoutingTable::HandleEvent() {
  if (CurrentEvent.kind != kMouse || IsClick() == 0) return kNotHandled;
  ToLocalMouse(*this);
  const std::int32_t y = MouseY() - kHeaderHeight;
  const std::int32_t x = MouseX();
  if (y < 0) return kHandled;
  const int output = y / rowHeight;
  if (output >= outputs) return kHandled;
  Column column = Column::Label;
  for (const Column c : {Column::Channel, Column::Panning, Column::Jump}) {
    // The last column whose border lies at or left of the click wins, which relies on the list
    // running from left to right. With a letter of 6, x = 155 is past 152 and means Channel.
    if (x >= ColumnLeft(c) - 8) column = c;
  }
  ClickCell(output, column);
  return kHandled;
}

// Return, Enter, Escape and a click outside the frame do the same thing, as there are no pending
// edits to keep or drop.
std::int32_t HandleRoutingFrame(Frame& frame) {
  const bool outside = CurrentEvent.kind == kMouse && IsClick() != 0 &&
                       !frame.Bounds().RectContains(MouseY(kGlobalMarker), MouseX(kGlobalMarker));
  if (outside || IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0) {
    CloseIactor(frame);
    return kHandled;
  }
  return kNotHandled;
}

// Without a screen canvas the fixed height stands in, so the row height can still be worked out.
std::int32_t MainClientHeight() {
  const Canvas* screen = ScreenCanvas();
  return screen != nullptr ? screen->Height() : kDefaultClientHeight;
}

}  // namespace

// Table and frame live on this function's stack, so the dialog has to be finished before it
// returns: RunModal runs it to its end, and a frame still open after that is closed here. A slot
// without an instrument opens nothing.
void EditSynthOutputRouting(Project* project, int rackSlot) {
  AudioPlugIn* instrument = SynthSlotPlugin(project, rackSlot);
  if (instrument == nullptr) return;
  RoutingTable table;
  table.project = project;
  table.slot = rackSlot;
  table.instrument = instrument;
  table.outputs = InstrumentOutputCount(*instrument);
  table.rowHeight = OutputRoutingRowHeight(MainClientHeight(), table.outputs);
  table.letter = std::max(CharWidth(kSmallFont, 'a'), 1);
  const std::int32_t height = table.outputs * table.rowHeight + kHeaderHeight;
  // Equals the left edge of the Jump column plus 8 pixels: a letter of 6 gives 288 + 96 + 56 =
  // 440. A change in ColumnLeft needs the same change here.
  const std::int32_t width = 2 * 24 * table.letter + 16 * table.letter + 56;
  char title[kFormatCapacity];
  Format("%s Output Routing", title, SynthSlotName(project, rackSlot, nullptr));
  Frame frame;
  SetupFrame(frame, title, "C", height, width, HandleRoutingFrame);
  SetIactorSize(table, height, width);
  OpenIactor(table, &frame, 0, 0);
  OpenIactor(frame, nullptr, -1, -1);
  PlaceFrameAtMouse(frame, false);
  RunModal(frame);
  if (frame.IsOpen()) CloseIactor(frame);
}

}  // namespace velto
