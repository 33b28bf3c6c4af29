#pragma once
// The List Editor: the edited part's events as a table, one row per shown
// event in sequence order, with the columns Position, Type, Player,
// Value 1, V2 and Length, hosted in the Structure Frame under SQLE. It
// keeps a focus row and its own row scroll bar; every event type is edited
// as text in its cells.
#include <array>
#include <cstdint>

#include "controls/widgets/ScrollBar.h"
#include "editing/sequence/SequenceEditor.h"
#include "editors/list/ListEditorState.h"
#include "gui/objects/TextLabel.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Project;
struct Sequence;

class ListEditor final : public SequenceEditor {
 public:
  ListEditor();
  std::int32_t Draw(FourCC code) override;
  void Layout(std::int32_t height, std::int32_t width) override;
  void OpenWidgets() override;
  void HandleOwnInput() override;
  void Poll() override;
  void EditLayouts() override;
  void DeleteKey() override;
  const Event* EventToPreview() const override;
  void HandleOwnScrollBar() override;
  std::int32_t ToolBoxRoomLeft() const override;

  std::int32_t rowsTop = 0;      // below the column titles
  std::int32_t tableLeft = 0;    // the table is centred
  std::int32_t editorHeight = 0;
  std::int32_t tableWidth = 0;
  std::int32_t rowCount = 0;     // rows that fit (at most the session's 128 row flags)
  std::int32_t firstRow = 0;     // index among the shown events of the top row
  std::int32_t focusRow = 0;
  std::array<TextLabel, 6> titles;
  ScrollBar rowBar;
  ListEditorState state;
};

ListEditor& TheListEditor();
// SQLE: the Structure Frame's LEDT button, the Sequence menu's "List
// Editor" row and the FastKeys run this.
void OpenListEditor(bool restore);
void InstallListEditorActions();

// ---- rows
// The row height: the medium font's.
std::int32_t ListRowHeight();
// The y of screen row r (0 .. rowCount - 1).
std::int32_t ListRowY(std::int32_t row);
// The n-th shown event of the edited sequence, null when there is none.
Event* NthShownEvent(std::int32_t n);
// The number of shown events of the edited sequence.
std::int32_t ShownEventCount();
// The shown event after `e` in sequence order, or null.
Event* NextShownEvent(Event* e);
// The index among the shown events of the first one at or after the time
// window's start (relative to the part), else of the last one before it.
std::int32_t FirstRowAtWindowStart();
// Sets the first and the focus row to FirstRowAtWindowStart.
void SyncListEditorPosition();
void MarkAllRowsChanged();
void MarkRowChanged(std::int32_t index);
void UpdateRowScrollBar();
// The same with the number of shown events known.
void SetRowScrollBar(std::int32_t shownEvents);
// After the rows moved or the list changed: every row is drawn anew, and
// the scroll bar follows, at the next redraw.
void ListRowsMoved();
// Draws the row of one event index at once (nothing outside the rows shown).
void DrawRow(std::int32_t index);

// ---- cells
// Which of the six columns may be edited in a row of the event type.
bool ListCellEditable(std::int32_t type, std::int32_t column);
// The column 0..5 under an x of the editor.
std::int32_t ListColumnAtX(std::int32_t x);

// ---- editing (each change under the engine's sequence hold)
// The event the type's insertion makes: a copy of the reference when it has
// that type (not a sysex), else the type's defaults on the MIDI input
// player at position 0; a sysex gets F0, `sysexBytes` zeros and F7. Null
// for "(A)" and when no event or no sysex block can be made.
Event* MakeInsertedEvent(std::int32_t type, const Event* reference, std::int32_t sysexBytes);
// Insert or a pencil click: asks for the type (and a sysex's size) and
// inserts the event under the undo "Insert event".
void InsertListEvent(const Event* reference);
// The focus row's event goes, under the undo "Delete event".
void DeleteListEvent(Event* event);
// Field editing from the focus row in column c, row by row with Up and Down.
void EditListCells(std::int32_t column);

// The event type last chosen in "Insert Event Type" (Note at start).
std::int8_t& InsertEventType();

}  // namespace velto
