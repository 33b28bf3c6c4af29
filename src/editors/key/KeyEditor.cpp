// The Key Editor window: its place among the sequence editors, its layout
// on the session's areas and its widgets, and the user function that opens it.
#include "editors/key/KeyEditor.h"

#include <cstdio>

#include "editing/events/EventColumns.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editors/key/KeyGeometry.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/SkinResources.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Part.h"
#include "model/objects/Event.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "editing/session/EditingSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

constexpr std::size_t kKeyEditorToolBox = 2;  // Loop, Song, Key, Grafix, List

constexpr std::uint8_t kKeyTools[] = {kToolCross, kToolPencil, kToolPalmHand, kToolGum, kToolGlass,
                                      kToolDeleteTime, kToolInsertTime, 0xFF};

const SequenceEditorKind kKeyEditorKind{"Key Editor", kKeyEditorCode, kKeyEditorButtonCode, kKeyTools,
                                        NoteKeyInfo, MousePositionInfo, kKeyEditorToolBox, true};

// Hands the session the addresses of the editor's own lane range, so the range must live as long
// as the session uses it; the editor is a static object and does. Layout and FitKeyLanes both end
// up here after setting up what they change.
void SetKeyLaneView() {
  KeyEditor& w = TheKeyEditor();
  SetLaneView(TheEditSession(), &w.firstLane, &w.lastLane, kKeyLaneCount, kMinimumKeyLaneHeight, FitKeyLanes,
              RedrawKeyColumnNow);
  // A scroll step moves the pixels the canvas shows and draws only what came into view.
  TheEditSession().movesScrolledView = true;
}

}  // namespace

KeyEditor::KeyEditor() : SequenceEditor(kKeyEditorKind) {
  std::snprintf(className.data(), className.size(), "%s", "KeyEditor");
}

KeyEditor& TheKeyEditor() {
  static KeyEditor editor;
  return editor;
}

void OpenKeyEditor(bool restore) { OpenSequenceEditor(TheKeyEditor(), restore); }

// The action ignores the code it is called with and always opens the editor with restore set.
void InstallKeyEditorActions() { SetUserFuncAction(kKeyEditorCode, [](FourCC) { OpenKeyEditor(true); }); }

void KeyEditor::Layout(std::int32_t height, std::int32_t width) {
  EditSession& s = TheEditSession();
  // Set before either path below calls UpdateEventVisibility, which takes the same session.
  SetShownEventTypes(s, {kNoteEvent});
  // The areas are about to change, so pixels of the old layout must not be moved as if they
  // belonged to the new one.
  ForgetKeyEditorView();
  // An empty size takes the editor off the areas but still updates the visibility of the events;
  // the hover and mouse state stays as it was.
  if (height <= 0 || width <= 0) {
    SetIactorSize(*this, 0, 0);
    LayoutEditorAreas(AreasKind::kNone, 0, 0, 0, 0);
    UpdateEventVisibility(s);
    return;
  }
  SetIactorSize(*this, height, width);
  LayoutEditorAreas(AreasKind::kSequenceEditor, 0, 0, height, width);
  LayoutInfoColumns(kLayoutForEditor, 0, kMediumFont);
  SetKeyLaneView();
  UpdateEventVisibility(s);
  flags |= kRedrawAlways | kTakesNotices | kFocusOnClick;
  SetTitleText(*this, "This is the Key Editor");
  SetHelpKeyText(*this, "The Key Editor");
  // No key is lit after a new layout. A lane remembered from before would be inverted by the next
  // Poll to darken it, and so light up instead.
  hoverLane = -1;
  hoverLit = false;
  // Poll takes -1 as not over the key column, so the first poll with the pointer there still
  // switches to the hand.
  lastPollX = -1;
  mouseForm = static_cast<std::int8_t>(Tool());
}

void KeyEditor::OpenWidgets() {
  OpenLaneEditorWidgets(*this, {{SkinIconPicture(kIconSelection), MakeCode("SLXN")},
                                {SkinIconPicture(kIconEye), MakeCode("VIEW")}},
                        playerButton);
}

void KeyEditor::AfterInput() { DrawCurrentEventInfo(); }

void KeyEditor::EditLayouts() {
  EditSettings(InterfaceSettings(),
               {&EditingLayouts[kStructureEditorsTimebarLayout], &EditorsColours[kKeyEditorAreaColor],
                &EditorsColours[kKeyEditorLaneDefinitionColor], &EditorsColours[kKeyEditorSelectedColor],
                &EditorsColours[kKeyEditorNoteColor]});
  RedrawEditor(RedrawWhile::kOtherHosted);
  InvalidateIactor(*this, false);
}

void FitKeyLanes() {
  KeyEditor& w = TheKeyEditor();
  const Part* part = TheEditModule().editedPart;
  const KeyRange keys = FitKeyRange(part != nullptr ? part->sequence : nullptr, EditedSplitMap());
  // Lanes count downwards from key 127, so the highest key gives the first lane. Keys 48..72 give
  // firstLane 127 - 72 = 55 and lastLane 79 + 1 = 80, which is 25 lanes.
  w.firstLane = LaneOfKey(keys.highest);
  w.lastLane = LaneOfKey(keys.lowest) + 1;
  SetKeyLaneView();
}

}  // namespace velto
