#pragma once
// The Key Editor: the piano roll of the edited part's notes, hosted in the
// Structure Frame under SQKE. One horizontal lane per key (lane n shows
// key 127 - n) right of the key column, the time bar above, the info line
// of the first selected note below.
#include <cstdint>

#include "controls/widgets/Button.h"
#include "editing/sequence/SequenceEditor.h"
#include "editors/key/KeyEditorState.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Program;
struct Sequence;

class KeyEditor final : public SequenceEditor {
 public:
  KeyEditor();
  std::int32_t Draw(FourCC code) override;
  void Layout(std::int32_t height, std::int32_t width) override;
  void OpenWidgets() override;
  void HandleOwnInput() override;
  void Poll() override;
  void AfterInput() override;
  void EditLayouts() override;

  std::int32_t firstLane = 67;
  std::int32_t lastLane = 92;  // one past the last shown lane
  std::int32_t hoverLane = -1;
  bool hoverLit = false;  // the hover lane's key is drawn lit
  std::int32_t lastPollX = -1;
  Button playerButton;
  KeyEditorState state;
};

KeyEditor& TheKeyEditor();
// SQKE: the Structure Frame's KEDT button, the menus' "Key Editor" row,
// the FastKeys and a double click on a part all run this.
void OpenKeyEditor(bool restore);
void InstallKeyEditorActions();

// ---- geometry on the session (window coordinates)
// The key under a pixel row (bounded to 0..127).
std::int32_t KeyAtY(std::int32_t y);
// The note's pixel columns [left, right) in the lanes.
struct NoteSpan;
NoteSpan NoteSpanOnScreen(const Event& note);
// Shown and overlapping the time window.
bool NoteVisible(const Event& note);
// The note under the mouse: the last in sequence order whose span holds x.
Event* NoteAt(std::int32_t y, std::int32_t x);
// The program the edited part plays when it maps one zone per key.
const Program* EditedSplitMap();

// ---- drawing
void DrawKeyColumn();
// With `all` every visible note, else only the lanes flagged for redraw
// and those holding a changed note.
void DrawNoteLanes(bool all);
// The same onto the window's canvas while it is being drawn, within the
// clipping the caller chose.
void PaintNoteLanes(bool all);
void DrawNoteLane(std::int32_t lane);
void ToggleKeyHighlight(std::int32_t lane);
// A key of the column was played with a click and let go: it is drawn
// released, and stays so while the pointer rests on it.
void ShowKeyReleased(std::int32_t lane);
// The session's lane-fit callback: the keys of the notes, 7 around.
void FitKeyLanes();
void RedrawKeyColumnNow();
// The Mouse Tool Box's key info: "C3/ 60" under the mouse.
void NoteKeyInfo(char* text);
// Before the requests are drawn: moves the pixels of the view last drawn to
// where a scroll step wants them and asks for only what came into view, or
// for the whole lanes when the views are not a move apart.
void MoveKeyEditorView();
// After drawing: the canvas shows the current view.
void KeepKeyEditorView();
// The canvas no longer shows a known view (laid out anew, closed).
void ForgetKeyEditorView();

// ---- editing (the mouse handlers run while the button is held)
void HandleKeyEditorMouse();
void RubberBandSelect(bool clear);
void DragMoveCopy();
// The changes below are made under the engine's sequence hold and ask for
// their lanes to be drawn; the caller took the undo snapshot.
// Moves or copies the selected notes by lanes (down) and ticks; `copy`
// leaves the sources unselected and the copies selected.
void MoveSelectedNotes(std::int32_t laneOffset, Ticks timeOffset, bool copy);
// Inserts a note at p (in the part) on the key, of the length; null when
// no event could be made or p lies past the sequence's end.
Event* InsertNote(Ticks p, std::int32_t key, Ticks length);
void SetNoteLength(Event& note, Ticks length);
void SetNoteStart(Event& note, Ticks start);
void SetNoteVelocity(Event& note, std::int32_t value, bool offVelocity);
// The Options pop-up's "Step Replacer": the selected notes take the keys
// (and velocities) played on the MIDI input one after another.
void RunStepReplacer();
// The shown event after `current` in sequence order, from the first again
// after the last; null when none is shown.
Event* NextStepNote(Sequence* sequence, const Event* current);
// Only a note-on with a velocity above 0 steps on.
bool StepReplacerTakes(std::int32_t status, std::int32_t velocity);
void ReplaceStepNote(Event& note, std::int32_t key, std::int32_t velocity, bool keys, bool velocities);

}  // namespace velto
