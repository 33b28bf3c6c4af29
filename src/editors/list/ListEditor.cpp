// The List Editor window: its place among the sequence editors, its table
// laid out round the event columns, its titles, buttons and row scroll
// bar, and the user function that opens it.
#include "editors/list/ListEditor.h"

#include <algorithm>
#include <cstdio>

#include "controls/ControlBasics.h"
#include "editing/events/EventColumns.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/TextInRect.h"
#include "gui/skin/SkinResources.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "editing/session/EditingSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

constexpr std::size_t kListEditorToolBox = 4;  // Loop, Song, Key, Grafix, List
constexpr std::int32_t kIconSide = 16;
constexpr std::int32_t kRowMargin = 8;  // 4 above the first row, 4 below the last
constexpr std::int32_t kTableMargins = 16;  // 8 left of the first column, 8 right of the last

constexpr std::uint8_t kListTools[] = {kToolCross, kToolPencil, kToolGum, kToolGlass, 0xFF};

const SequenceEditorKind kListEditorKind{"List Editor", kListEditorCode, kListEditorButtonCode, kListTools,
                                         nullptr,       nullptr,         kListEditorToolBox, false};

constexpr const char* kListColumnTitles[kInfoColumnCount] = {"Position", "Type", "Player", "Value 1", "V2", "Length"};

// The titles sit side by side over the table, each over its column.
void SizeTitles(ListEditor& w) {
  const InfoColumnPositions& c = TheInfoColumns();
  const std::int32_t right = w.tableLeft + w.tableWidth;
  const std::int32_t widths[kInfoColumnCount] = {c[1] - w.tableLeft - 4, c[2] - c[1], c[3] - c[2],
                                                 c[4] - c[3],            c[5] - c[4], right - c[5] + 4};
  for (std::size_t i = 0; i < w.titles.size(); ++i) {
    TextLabel& label = w.titles[i];
    CloseIactor(label);
    label.layoutReference = &EditorsLayouts[kListEditTitlesLayout];
    SetupTextLabel(label, kMediumFont, kListColumnTitles[i], std::max(widths[i], 1), kAlignCentre, kAlignCentre);
  }
  w.rowsTop = w.titles[0].Bounds().height;
}

// The table is centred; in a frame too narrow for it beside the icon
// buttons on its left and the row scroll bar on its right it gives up width
// (its columns narrow) so that both stay inside the editor.
void PlaceTable(ListEditor& w, std::int32_t wanted, std::int32_t width) {
  const std::int32_t bar = IconSideOf(w.rowBar.iconSizeClass);
  const std::int32_t room = width - kIconSide - bar;
  w.tableWidth = std::max(std::min(wanted, room), kTableMargins);
  const std::int32_t latest = std::max(width - w.tableWidth - bar, kIconSide);
  w.tableLeft = std::clamp((width - w.tableWidth) >> 1, kIconSide, latest);
}

}  // namespace

ListEditor::ListEditor() : SequenceEditor(kListEditorKind) {
  std::snprintf(className.data(), className.size(), "%s", "ListEditor");
}

// The room right of the row scroll bar, where the Mouse Tool Box hides no row.
std::int32_t ListEditor::ToolBoxRoomLeft() const { return tableLeft + tableWidth + IconSideOf(rowBar.iconSizeClass); }

ListEditor& TheListEditor() {
  static ListEditor editor;
  return editor;
}

void OpenListEditor(bool restore) { OpenSequenceEditor(TheListEditor(), restore); }

void InstallListEditorActions() {
  SetUserFuncAction(kListEditorCode, [](FourCC) { OpenListEditor(true); });
  SetListRowsFollower(SyncListEditorPosition);
}

std::int32_t ListRowHeight() { return FontHeight(kMediumFont); }

std::int32_t ListRowY(std::int32_t row) { return TheListEditor().rowsTop + 4 + row * ListRowHeight(); }

void ListEditor::Layout(std::int32_t height, std::int32_t width) {
  EditSession& s = TheEditSession();
  SetShownEventTypes(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  s.movesScrolledView = false;
  if (height <= 0 || width <= 0) {
    SetIactorSize(*this, 0, 0);
    LayoutEditorAreas(AreasKind::kNone, 0, 0, 0, 0);
    UpdateEventVisibility(s);
    rowCount = 0;
    return;
  }
  SetIactorSize(*this, height, width);
  LayoutEditorAreas(AreasKind::kNone, 0, 0, 0, 0);
  LayoutInfoColumns(kLayoutAtX, 0, kMediumFont);
  const InfoColumnPositions& c = TheInfoColumns();
  editorHeight = height;
  PlaceTable(*this, c[6] - c[0] + kTableMargins, width);
  s.infoLine = MakeRect(0, tableLeft, 0, tableWidth);
  LayoutInfoColumns(kLayoutAtX, tableLeft + kTableMargins / 2, kMediumFont, tableWidth - kTableMargins);
  SizeTitles(*this);
  // The rows fit below the titles as they are drawn, and never outnumber
  // the session's row flags.
  rowCount = std::clamp((height - rowsTop - kRowMargin) / ListRowHeight(), 0, kLaneFlagCount);
  SetLaneView(s, nullptr, nullptr, 0, 0, nullptr, nullptr);
  UpdateEventVisibility(s);
  MarkAllRowsChanged();
  focusRow = firstRow = FirstRowAtWindowStart();
  flags |= kRedrawAlways | kTakesNotices | kFocusOnClick;
  SetTitleText(*this, "This is the List Editor");
  SetHelpKeyText(*this, "The List Editor");
  mouseForm = static_cast<std::int8_t>(Tool());
}

void ListEditor::OpenWidgets() {
  EditSession& s = TheEditSession();
  if (Bounds().height <= 0) return;
  std::int32_t x = tableLeft;
  for (TextLabel& label : titles) {
    OpenIactor(label, this, 0, x);
    x += label.Bounds().width;
  }
  const FooterButtonSpec buttons[] = {{SkinIconPicture(kIconSelection), MakeCode("SLXN")},
                                      {SkinIconPicture(kIconEye), MakeCode("VIEW")}};
  for (std::size_t i = 0; i < 2; ++i) {
    Button& button = s.footerButtons[i];
    CloseIactor(button);
    if (buttons[i].icon == nullptr) continue;
    SetupIconButton(button, buttons[i].icon, static_cast<std::int32_t>(buttons[i].code));
    FitButton(button, kIconSide, kIconSide);
    OpenIactor(button, this, editorHeight - 2 * kIconSide + static_cast<std::int32_t>(i) * kIconSide,
               tableLeft - kIconSide);
  }
  CloseIactor(rowBar);
  if (editorHeight - rowsTop > 0) {
    OpenScrollBar(rowBar, editorHeight - rowsTop, kVertical, 0, ShownEventCount(), 0);
    OpenIactor(rowBar, this, rowsTop, tableLeft + tableWidth);
    UpdateRowScrollBar();
  }
  DrawSongPosition(s, SongPositionLine::kForget);
}

void ListEditor::EditLayouts() {
  EditSettings(InterfaceSettings(),
               {&EditingLayouts[kStructureEditorsTimebarLayout], &EditorsLayouts[kListEditTitlesLayout],
                &EditorsLayouts[kListEditLineLayout], &EditorsColours[kListEditorAreaColor],
                &EditorsColours[kListEditorFocusColor], &EditorsColours[kListEditorSelectedColor]});
  RedrawEditor(RedrawWhile::kOtherHosted);
  InvalidateIactor(*this, false);
}

void ListEditor::HandleOwnScrollBar() {
  if (CurrentEvent.sender != &rowBar || CurrentEvent.subKind != kScroll) return;
  firstRow = std::max(rowBar.viewStart, 0);
  MarkAllRowsChanged();
}

}  // namespace velto
