#pragma once
// What the Key, Grafix and List Editors share: each is one program-wide
// window hosted in the Structure Frame on the sequence of the edited part.
// The base opens it on the current part, handles every message in the same
// order (tool box, frame notices, FastKeys, time bar, scrolling, the common
// keys, the editor's own input, clipboard, notices, tool choice, poll) and
// keeps the two tool slots; an editor adds only its layout, drawing and
// mouse editing.
#include <array>
#include <cstddef>
#include <cstdint>

#include "editing/session/EditorAreas.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/objects/Iactor.h"
#include "kernel/bytes/FourCC.h"
#include "editing/session/EditingSettings.h"

namespace velto {

class Button;
struct Event;
struct ObjectNotice;
struct Part;
struct Sequence;

// What tells the sequence editors apart.
struct SequenceEditorKind {
  const char* name;            // "Key Editor": the title's first half
  FourCC code;                 // the user function and the frame's client code (SQKE)
  FourCC button;               // the frame button lit while it is hosted (KEDT)
  const std::uint8_t* tools;   // in the Mouse Tool Box's order, ended by 0xFF
  ToolInfoCallback yInfo;      // the tool box's info lines (may be null)
  ToolInfoCallback xInfo;
  std::size_t toolBoxPlace;    // its index in MouseToolBoxPlaces
  bool lanes;                  // time bar, lane scrolling and zoom of the session
};

class SequenceEditor : public Iactor {
 public:
  explicit SequenceEditor(const SequenceEditorKind& kind);
  std::int32_t HandleEvent() final;
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t word1, std::int32_t word2,
                     std::int32_t word3) final;

  const SequenceEditorKind& Kind() const { return kind_; }
  // The tool of the active slot.
  std::uint8_t Tool() const { return toolSlots[activeToolSlot & 1]; }
  void ChooseTool(std::uint8_t tool);
  void SwapToolSlots();

  // Lays the editor out on the frame's client size (empty when either is 0
  // or less).
  virtual void Layout(std::int32_t height, std::int32_t width) = 0;
  // Its buttons and scroll bars, once it is hosted.
  virtual void OpenWidgets() {}
  // Its own keys, clicks and buttons, once the shared ones did not apply.
  virtual void HandleOwnInput() = 0;
  // Every poll while it may work on the edited part: draws what was asked.
  virtual void Poll() = 0;
  // After any key, click or button (the Key and Grafix Editors redraw their info line).
  virtual void AfterInput() {}
  // The developer's layout editing.
  virtual void EditLayouts() {}
  // Backspace and Delete: the selection goes (the List Editor deletes its
  // focus row's event when nothing is selected).
  virtual void DeleteKey();
  // What Tab plays while it is held: the first selected event, or null.
  virtual const Event* EventToPreview() const;
  // A SBAR event of an editor without the session's scroll bars.
  virtual void HandleOwnScrollBar() {}
  // Where the room free for the Mouse Tool Box begins, from the editor's
  // left: an editor without lanes first places the box there, clear of
  // what it shows.
  virtual std::int32_t ToolBoxRoomLeft() const { return 0; }

  std::uint8_t activeToolSlot = 0;
  std::array<std::uint8_t, 2> toolSlots{};

 private:
  void SetUpToolBox();
  void HandleInput();
  bool HandleCommonKey();
  void HandleNotice(const ObjectNotice& notice);
  void HandleToolMessage();

  const SequenceEditorKind& kind_;
};

// Opens the editor on the current part ("Which part ?" and the arrangement
// without one). `restore` brings a minimised Structure Frame back; the
// editor reopens itself with false to lay out anew.
void OpenSequenceEditor(SequenceEditor& editor, bool restore);
// -1 when the editor may work on the edited part. A new current part
// becomes the edited part; without one the arrangement opens and it is 0.
std::int32_t SyncEditedPart(SequenceEditor& editor);
// The edited part's sequence, or null.
Sequence* SequenceBeingEdited();
// The first selected event of the edited sequence, or null.
Event* FirstSelectedEditedEvent();
// The default Mouse Tool Box place of a lane editor: its bottom right corner
// a shadow's width above the horizontal and left of the vertical scroll bar.
void PlaceToolBoxAtLanesCorner(const SequenceEditor& editor);
// The default place of an editor without lanes: centred up and down, and
// across the room right of what it shows (inside the editor when that room
// is narrower than the box).
void PlaceToolBoxCentred(const SequenceEditor& editor);

// ---- what the editors with lanes (Key, Grafix) share
// Once hosted: "Options" in the corner, the footer's icon buttons, the
// scroll bars and the zoom button, and the player button (EDPL) in the
// info line left of its Value 1 column.
void OpenLaneEditorWidgets(SequenceEditor& editor, std::initializer_list<FooterButtonSpec> footer,
                           Button& playerButton);
// The parts of a drawing pass outside the lanes and headers that the
// redraw word asks for: the corners and the info line's titles (all), the
// time bar.
void DrawLaneEditorFrame(std::uint32_t word);
// The info line's column under x (0 Position, 1 Type, 2 Player, 3 Value 1,
// 4 Value 2, 5 Length); each column starts 4 pixels early.
std::int32_t InfoLineColumnAt(std::int32_t x);

}  // namespace velto
