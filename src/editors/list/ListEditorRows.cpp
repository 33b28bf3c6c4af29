// The List Editor's rows: which event each row shows, where the list starts
// for the time window, the row redraw requests, the drawing of the rows in
// their colours, and the poll that draws what was asked.
#include <algorithm>

#include "editing/events/EventColumns.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editors/list/ListEditor.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"
#include "gui/objects/Iactor.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

const Part* ListedPart() { return TheEditModule().editedPart; }

ColourWord RowColour(std::int32_t index, const Event* e) {
  if (e == nullptr) return EditorsColours[kListEditorAreaColor];
  if (index == TheListEditor().focusRow) return EditorsColours[kListEditorFocusColor];
  if (e->IsSelected()) return EditorsColours[kListEditorSelectedColor];
  return EditorsColours[kListEditorAreaColor];
}

class ListDrawing {
 public:
  ListDrawing() { BeginIactorDraw(TheListEditor(), false); }
  ~ListDrawing() { EndIactorDraw(TheListEditor()); }
  ListDrawing(const ListDrawing&) = delete;
  ListDrawing& operator=(const ListDrawing&) = delete;
};

void DrawFlaggedRows() {
  ListEditor& w = TheListEditor();
  EditSession& s = TheEditSession();
  const Part* part = ListedPart();
  const FontSize font = kMediumFont;
  for (std::int32_t r = 0; r < w.rowCount; ++r) {
    if (s.laneRedraw[static_cast<std::size_t>(r)] != 0) {
      DrawEventInfo(part, nullptr, ListRowY(r), font, EditorsColours[kListEditorAreaColor]);
    }
  }
  // After deletions of any size the rows start inside the list again and
  // the focus lies on an event.
  const std::int32_t shown = ShownEventCount();
  if (w.firstRow >= shown) w.firstRow = std::max(shown - w.rowCount, 0);
  if (w.focusRow < 0 || w.focusRow >= shown) w.focusRow = w.firstRow;
  Event* e = NthShownEvent(w.firstRow);
  for (std::int32_t r = 0; r < w.rowCount && e != nullptr; ++r) {
    const std::int32_t index = w.firstRow + r;
    if (s.laneRedraw[static_cast<std::size_t>(r)] != 0 || (e->flags & kChanged) != 0) {
      DrawEventInfo(part, e, ListRowY(r), font, RowColour(index, e));
    }
    // Once drawn the event is no longer changed for this editor; events
    // outside the rows keep their mark until a row shows them, which every
    // scroll draws anyway, so a long list is not walked on every redraw.
    e->flags &= static_cast<std::uint16_t>(~kChanged);
    e = NextShownEvent(e);
  }
  SetRowScrollBar(shown);
}

}  // namespace

void SyncListEditorPosition() {
  ListEditor& w = TheListEditor();
  w.firstRow = w.focusRow = FirstRowAtWindowStart();
}

void MarkAllRowsChanged() {
  const ListEditor& w = TheListEditor();
  EditSession& s = TheEditSession();
  std::fill_n(s.laneRedraw.begin(), std::clamp(w.rowCount, 0, kLaneFlagCount), std::uint8_t{1});
  TheEditModule().redrawWord |= kRedrawLanes;
}

void MarkRowChanged(std::int32_t index) {
  if (Event* e = NthShownEvent(index); e != nullptr) MarkObjectChanged(e);
}

// The bar follows at the redraw that the marks ask for, which counts the
// shown events once for the rows and the bar together.
void ListRowsMoved() { MarkAllRowsChanged(); }

void UpdateRowScrollBar() { SetRowScrollBar(ShownEventCount()); }

void SetRowScrollBar(std::int32_t shownEvents) {
  ListEditor& w = TheListEditor();
  if (!w.rowBar.IsOpen()) return;
  SetScrollBar(w.rowBar, 0, w.firstRow, w.firstRow + w.rowCount, shownEvents);
}

void DrawRow(std::int32_t index) {
  ListEditor& w = TheListEditor();
  const std::int32_t row = index - w.firstRow;
  if (w.Bounds().height <= 0 || row < 0 || row >= w.rowCount) return;
  const Event* e = NthShownEvent(index);
  DrawEventInfo(ListedPart(), e, ListRowY(row), kMediumFont, RowColour(index, e));
}

std::int32_t ListEditor::Draw(FourCC code) {
  EditModuleState& module = TheEditModule();
  if (code == kDrawBackground) {
    ListDrawing drawing;
    FillRect(0, 0, Bounds().height, Bounds().width, ShellColours[kMainAreaColor]);
    return 0;
  }
  if (Bounds().height <= 0 || module.editedPart == nullptr) return 0;
  if ((flags & kFullRedraw) != 0 || partialRedraw != nullptr) RedrawEditor(RedrawWhile::kOtherHosted);
  ListDrawing pass;
  const std::uint32_t word = module.redrawWord;
  if (word == kRedrawAll) {
    FillRect(0, 0, Bounds().height, Bounds().width, ShellColours[kMainAreaColor]);
    const Rect table = MakeRect(rowsTop, tableLeft, editorHeight - rowsTop, tableWidth);
    table.Draw3DBox(EditorsColours[kListEditorAreaColor], false);
  }
  if ((word & kRedrawLanes) != 0) DrawFlaggedRows();
  ClearRedrawFlags();
  return 0;
}

void ListEditor::Poll() {
  if (TheEditModule().redrawWord != 0) {
    UpdateEventVisibility(TheEditSession());
    Draw(0);
  }
  UpdateFilterButtons();
  FollowSongPosition();
}

}  // namespace velto
