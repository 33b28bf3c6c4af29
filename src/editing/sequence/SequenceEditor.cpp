/*
 * Does the work that the sequence editors have in common and leaves the rest to each editor's own
 * methods. HandleEvent sorts the current event; before input, clipboard, notice and poll events it
 * calls SyncEditedPart, which follows the current part and answers 0 when there is nothing to
 * edit. OpenSequenceEditor sets the edited part, begins the edit session, replaces the frame's
 * client and then lays out and shows the editor; a resize runs it again. The edited part is kept
 * in TheEditModule and the screen areas in TheEditSession, so both are shared between editors.
 */
#include "editing/sequence/SequenceEditor.h"

#include <algorithm>

#include "editing/events/EventColumns.h"
#include "editing/events/EventCommands.h"
#include "editing/session/EditorDrawing.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editing/session/SoundFocus.h"
#include "editing/session/ZoomScroll.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/widgets/Button.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Frame.h"
#include "gui/objects/ObjectNotices.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "editing/session/EditingSettings.h"

namespace velto {
namespace {

constexpr FourCC kSelectionButton = MakeCode("SLXN");
constexpr FourCC kViewButton = MakeCode("VIEW");
constexpr FourCC kPlayerButton = MakeCode("EDPL");
constexpr FourCC kOptionsButton = MakeCode("XTRA");
constexpr std::int32_t kShadowOutSize = 8;
constexpr std::int32_t kJumpIconSize = 12;

// The place sits in a shared table under the kind's index, so it outlives the editor, and kinds
// with the same index share it.
ToolBoxPlace& PlaceOf(const SequenceEditor& editor) { return MouseToolBoxPlaces[editor.Kind().toolBoxPlace]; }

void ShowTitle(const SequenceEditor& editor) {
  DrawTitleBar(StructureFrame(), FormatEditorTitle(editor.Kind().name));
}

void ShowViewMenuAtMouse(const SequenceEditor& editor) {
  ShowViewMenu(editor.Bounds().top + MouseY(), editor.Bounds().left + MouseX());
}

}  // namespace

SequenceEditor::SequenceEditor(const SequenceEditorKind& kind) : kind_(kind) {}

std::int32_t SequenceEditor::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  // Answers -1 for yes when asked whether it can maximise, and 0 to every other question.
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

void SequenceEditor::ChooseTool(std::uint8_t tool) {
  // The mask keeps the index within the two slots.
  toolSlots[activeToolSlot & 1] = tool;
  mouseForm = static_cast<std::int8_t>(tool);
  SetMouseForm(tool);
}

void SequenceEditor::SwapToolSlots() {
  // The slot changes first, so ChooseTool stores the tool in the slot that is active from now on.
  activeToolSlot = activeToolSlot == 0 ? 1 : 0;
  ChooseTool(Tool());
}

void SequenceEditor::SetUpToolBox() {
  ToolBoxPlace& place = PlaceOf(*this);
  // Only a place with mode 0 is worked out; one that already has a mode is used as it stands.
  if (place.mode == 0) {
    if (kind_.lanes) {
      PlaceToolBoxAtLanesCorner(*this);
    } else {
      PlaceToolBoxCentred(*this);
    }
  }
  OpenMouseToolBox(this, kind_.tools, &place, kind_.yInfo, kind_.xInfo, false);
  if (Bounds().height < 1) HideMouseToolBox();
}

// Enter keeps, Esc offers to undo the session, Backspace and Delete delete
// the selection, Tab plays the first selected event while it is held.
bool SequenceEditor::HandleCommonKey() {
  if (CurrentEvent.kind != kKeyDown) return false;
  // Each branch answers true so that HandleInput stops there; after closing, the editor must not
  // go on to its own input.
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0) return CloseSequenceEditor(kCloseKeep), true;
  if (IsKey(kKeyEscape) != 0) return CloseSequenceEditor(kCloseUndo), true;
  if (IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0) return DeleteKey(), true;
  if (IsKey(kKeyTab) != 0) {
    // Tab counts as handled even when there is no event to play.
    if (const Event* event = EventToPreview(); event != nullptr) PreviewEvent(*event);
    return true;
  }
  return false;
}

void SequenceEditor::DeleteKey() { DeleteSelectedEvents(); }

const Event* SequenceEditor::EventToPreview() const { return FirstSelectedEditedEvent(); }

void SequenceEditor::HandleInput() {
  if (HandleCommonKey()) return;
  if (CurrentEvent.kind == kButton) {
    const auto code = static_cast<FourCC>(CurrentEvent.subKind);
    if (code == kSelectionButton || code == kViewButton) return ShowViewMenuAtMouse(*this);
    if (code == kPlayerButton) return JumpToPlayerEditor();
  }
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    // The turned event is dispatched to this editor again and so takes the same path as a pressed
    // arrow key. The wheel event itself ends here, whether or not it was turned.
    if (WheelToArrowKey()) DispatchToIactor(*this);
    return;
  }
  HandleOwnInput();
}

void SequenceEditor::HandleNotice(const ObjectNotice& notice) {
  const Part* part = TheEditModule().editedPart;
  // Notices of other projects are ignored, and without an edited part there is nothing they could
  // change here.
  if (notice.project != CurrentProject() || part == nullptr) return;
  if (notice.type == kSequenceCode && notice.code == kRenameNotice && notice.object == part->sequence) {
    return ShowTitle(*this);
  }
  if (notice.type == kProgramCode && notice.code == kChangeNotice) {
    const PlayerId player = PartPlayer(part);
    const auto* header = static_cast<const ObjectHeader*>(notice.object);
    // Only the program that the edited part plays matters: the player must be of the program kind
    // and its index must equal the number in the object's header.
    if (PlayerKindOf(player) == kProgramKind && header != nullptr && PlayerIndexOf(player) == header->word) {
      OpenSequenceEditor(*this, false);  // the program's key layout may have changed
    }
  }
}

void SequenceEditor::HandleToolMessage() {
  if (CurrentEvent.subKind == kMouseToolChosen) return ChooseTool(static_cast<std::uint8_t>(CurrentEvent.words[0]));
  if (CurrentEvent.subKind == kMouseToolSwitchHand) SwapToolSlots();
}

std::int32_t SequenceEditor::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kInit) return SetUpToolBox(), kHandled;
  if (event.kind == kByeEvent && event.subKind == kByeEvent) {
    // Another editor may own the toolbox by now, and then it has to stay open.
    if (MouseToolBoxOwner() == this) CloseMouseToolBox();
    return kHandled;
  }
  if (event.kind == kProgramBroadcast && event.subKind == kReorganised) return SyncEditedPart(*this), kHandled;
  if (event.kind == kFrameNotice && event.subKind == kResized) return OpenSequenceEditor(*this, false), kHandled;
  // The order decides who gets an event: global keys come before the editor's keys, and in lane
  // editors the time bar, scrolling and zooming come before ordinary input.
  if (HandleGlobalKey() != 0) return kHandled;
  if (kind_.lanes && HandleTimeBarClick() != 0) return kHandled;
  if (kind_.lanes && HandleScrollAndZoom(nullptr, nullptr) != 0) return kHandled;
  if (event.kind == kKeyDown || event.kind == kMouse || event.kind == kButton) {
    // An answer of 0 means there is no part to work on, possibly because the arrangement has just
    // taken over, so the input is dropped.
    if (SyncEditedPart(*this) != 0) {
      HandleInput();
      // The handling may have closed the editor (Enter, Esc, a double click).
      if (StructureFrameHost().editor == this) AfterInput();
    }
    return kHandled;
  }
  // Lane editors had their scroll bars handled by HandleScrollAndZoom above; the others bring
  // their own.
  if (event.kind == kScrollBar && !kind_.lanes) {
    if (SyncEditedPart(*this) != 0) HandleOwnScrollBar();
    return kHandled;
  }
  if (event.kind == kClipboardEvent) {
    if (SyncEditedPart(*this) == 0) return kHandled;
    if (event.subKind == kClipboardCut) CutEvents();
    if (event.subKind == kClipboardCopy) CopyEvents();
    if (event.subKind == kClipboardPaste) PasteEvents();
    return kHandled;
  }
  if (const ObjectNotice* notice = CurrentObjectNotice(); notice != nullptr) {
    if (SyncEditedPart(*this) != 0) HandleNotice(*notice);
    return kHandled;
  }
  if (event.kind == kMouseToolMessage) return HandleToolMessage(), kHandled;
  if (event.kind == kPoll || (event.kind == kDraw && event.subKind == kRedrawRequest)) {
    if (SyncEditedPart(*this) == 0) return kHandled;
    // Visibility is brought up to date before the editor's Poll runs.
    if (TheEditModule().visibilityReset) UpdateEventVisibility(TheEditSession());
    Poll();
    return kHandled;
  }
  if (event.kind == kEditLayout) return EditLayouts(), kHandled;
  return kNotHandled;
}

void OpenSequenceEditor(SequenceEditor& editor, bool restore) {
  Part* part = CurrentPart();
  if (part == nullptr) {
    BriefMessage("Which part ?");
    RunUserFunc(kArrangeEditorCode);
    return;
  }
  TheEditModule().editedPart = part;
  // Before the frame lets go of its client: moving between the sequence
  // editors keeps the session (and its copy) that is running.
  BeginEditSession();
  MainFrame& frame = StructureFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetStructureFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  // The layout comes before showing, and the widgets come last: OpenLaneEditorWidgets gives up
  // while the editor has no height, and it places its buttons by the areas of the session.
  editor.Layout(room.height, room.width);
  ShowInFrame(frame, editor.Kind().code, FormatEditorTitle(editor.Kind().name), editor, true);
  editor.OpenWidgets();
  ShowIactor(editor, true, true);
  SetFrameButton(frame, editor.Kind().button);
  RedrawEditor(RedrawWhile::kAlways);
}

// Answers -1 when the editor can work on the edited part and 0 when it cannot. It may itself run
// the arrange command, so a caller that gets 0 should not touch the part or go on with the event.
std::int32_t SyncEditedPart(SequenceEditor& editor) {
  EditModuleState& module = TheEditModule();
  // An editor without height is not on show, so it neither follows the current part nor handles
  // anything.
  if (editor.Bounds().height <= 0) return 0;
  if (module.editedPart == nullptr) {
    // The part went away under the editor: the arrangement takes over.
    if (StructureFrameHost().editor == &editor) RunUserFunc(kArrangeEditorCode);
    return 0;
  }
  Part* current = CurrentPart();
  if (current == module.editedPart) return -1;
  module.editedPart = current;
  if (current == nullptr) {
    RunUserFunc(kArrangeEditorCode);
    return 0;
  }
  // A different part makes everything on screen stale: all redraw bits, all lanes and the
  // visibility of the events are renewed before the title.
  module.redrawWord = 0xFFFFFFFFu;
  TheEditSession().laneRedraw.fill(1);
  module.visibilityReset = true;
  UpdateEventVisibility(TheEditSession());
  ShowTitle(editor);
  return -1;
}

Sequence* SequenceBeingEdited() {
  const Part* part = TheEditModule().editedPart;
  return part != nullptr ? part->sequence : nullptr;
}

Event* FirstSelectedEditedEvent() {
  Sequence* sequence = SequenceBeingEdited();
  // The first in list order, not the one selected first; null when there is no sequence or nothing
  // is selected.
  for (Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
    if (e->IsSelected()) return e;
  }
  return nullptr;
}

void PlaceToolBoxAtLanesCorner(const SequenceEditor& editor) {
  const EditSession& s = TheEditSession();
  const MouseToolBoxSize size = MouseToolBoxSizeFor(editor.Kind().tools, editor.Kind().yInfo != nullptr,
                                                    editor.Kind().xInfo != nullptr);
  ToolBoxPlace& place = PlaceOf(editor);
  place.mode = static_cast<std::int32_t>(kAnchorStructureBottomRight);
  // Offsets are negative because they count from the bottom right. With height 600, the scroll bar
  // at 580 and a box 60 high, the top is -(20 + 60 + 8) = -88, which leaves a gap of 8 above the
  // scroll bar.
  place.top = -((editor.Bounds().height - s.hScrollArea.top) + size.height + kShadowOutSize);
  place.left = -((editor.Bounds().width - s.vScrollArea.left) + size.width + kShadowOutSize);
}

void OpenLaneEditorWidgets(SequenceEditor& editor, std::initializer_list<FooterButtonSpec> footer,
                           Button& playerButton) {
  EditSession& s = TheEditSession();
  if (editor.Bounds().height <= 0) return;
  LayoutCornerButtons(editor, {{"Options", kOptionsButton}});
  LayoutFooterButtons(editor, footer);
  LayoutHorizontalScrollBar(s, editor);
  LayoutVerticalScrollBar(s, editor);
  LayoutZoomButton(s, editor);
  // Reopening after a resize comes through here with the same button, so it is closed before it is
  // set up again.
  CloseIactor(playerButton);
  if (IconPicture* jump = SkinIconPicture(kIconJump); jump != nullptr) {
    SetupMediumIconButton(playerButton, jump, static_cast<std::int32_t>(kPlayerButton));
    FitButton(playerButton, kJumpIconSize, kJumpIconSize);
    // Aligned with the bottom of the info line: top 20 and height 16 put the 12-pixel icon at 24.
    // Starting 16 pixels before column 3, it ends 4 pixels short of it.
    OpenIactor(playerButton, &editor, s.infoLine.top + s.infoLine.height - kJumpIconSize, TheInfoColumns()[3] - 16);
  }
}

void DrawLaneEditorFrame(std::uint32_t word) {
  EditSession& s = TheEditSession();
  // The fillers and the event info are drawn only when the word is exactly kRedrawAll; the time
  // bar has a bit of its own.
  if (word == kRedrawAll) {
    const struct Layout& filler = GetLayout(&EditingLayouts[kStructureEditorsFillerLayout]);
    for (const Rect& r : {s.corner, s.footer, s.zoomCorner}) DrawLayout(filler, 0, r.top, r.left, r.height, r.width);
    DrawEventInfoHeader();
    DrawCurrentEventInfo();
  }
  if ((word & kRedrawTimeBar) != 0) DrawTimeBar(s);
}

std::int32_t InfoLineColumnAt(std::int32_t x) {
  const InfoColumnPositions& c = TheInfoColumns();
  for (std::int32_t i = 1; i <= 5; ++i) {
    // Each column begins 4 pixels before its position: with column 1 at 100, x = 95 is still
    // column 0 and x = 96 is column 1. Whatever lies beyond the last border is column 5.
    if (x < c[static_cast<std::size_t>(i)] - 4) return i - 1;
  }
  return 5;
}

void PlaceToolBoxCentred(const SequenceEditor& editor) {
  const MouseToolBoxSize size = MouseToolBoxSizeFor(editor.Kind().tools, editor.Kind().yInfo != nullptr,
                                                    editor.Kind().xInfo != nullptr);
  ToolBoxPlace& place = PlaceOf(editor);
  place.mode = static_cast<std::int32_t>(kAnchorStructureTopLeft);
  const std::int32_t width = editor.Bounds().width;
  const std::int32_t room = std::clamp(editor.ToolBoxRoomLeft(), 0, width);
  place.top = (editor.Bounds().height - size.height) / 2;
  // Centres the box in what remains to the right of the reserved room: width 800, room 200 and a
  // box of 100 give 200 + 250 = 450. The inner max keeps the upper bound from going below 0 when
  // the box is wider than the editor; it then starts at the left edge.
  place.left = std::clamp(room + (width - room - size.width) / 2, 0, std::max(width - size.width, 0));
}

}  // namespace velto
