// The Grafix Editor window: its place among the sequence editors, its
// layout on the session's areas and its widgets, the lanes it keeps on the
// session and the user function that opens it.
#include "editors/grafix/GrafixEditor.h"

#include <algorithm>
#include <cstdio>

#include "editing/events/EventColumns.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/EditorAreas.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/SkinResources.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "editing/session/EditingSettings.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

constexpr FourCC kAutoInsertCode = MakeCode("AINS");
constexpr FourCC kAutoDeleteCode = MakeCode("ADEL");
constexpr std::int32_t kMinimumLaneHeight = 12;
constexpr std::size_t kGrafixEditorToolBox = 3;  // Loop, Song, Key, Grafix, List

// The closing 0xFF ends the list: the tool box counts up to the first byte of 128 or more.
constexpr std::uint8_t kGrafixTools[] = {kToolCross,      kToolPencil,     kToolGum, kToolGlass,
                                         kToolDeleteTime, kToolInsertTime, 0xFF};

const SequenceEditorKind kGrafixEditorKind{"Grafix Editor", kGrafixEditorCode, kGrafixEditorButtonCode, kGrafixTools,
                                           LaneValueInfo, MousePositionInfo, kGrafixEditorToolBox, true};

// The session's reset request, Zoom Out and zooming to a rectangle: new lanes.
void ResetLanes() {
  // Forced, so new lanes are asked for even while the present ones still show events.
  AnalyseEditedLanes(true);
  RedrawEditor(RedrawWhile::kOtherHosted);
}

void SetSwitch(Button& button, bool on) {
  button.behaviour = kSwitchButton;
  button.state = on ? kByteOn : 0;
}

}  // namespace

GrafixEditor::GrafixEditor() : SequenceEditor(kGrafixEditorKind) {
  std::snprintf(className.data(), className.size(), "%s", "GrafixEditor");
}

GrafixEditor& TheGrafixEditor() {
  static GrafixEditor editor;
  return editor;
}

void OpenGrafixEditor(bool restore) { OpenSequenceEditor(TheGrafixEditor(), restore); }

// Until this has run, the editor's user function code has no action from here. The action opens
// the editor with restore set.
void InstallGrafixEditorActions() {
  SetUserFuncAction(kGrafixEditorCode, [](FourCC) { OpenGrafixEditor(true); });
}

// The session receives the addresses of firstLane and endLane, so both work on one range. The
// pointers stay valid because the editor is a static object.
void SetGrafixLaneView() {
  GrafixEditor& w = TheGrafixEditor();
  SetLaneView(TheEditSession(), &w.lanes.firstLane, &w.lanes.endLane, kLaneMaskCount, kMinimumLaneHeight, ResetLanes,
              DrawLaneHeaders);
}

// Lays out the areas first, then connects the lanes, then updates the events' visibility. A height
// or width of 0 or less empties the areas but still updates the visibility for the event types set
// above.
void GrafixEditor::Layout(std::int32_t height, std::int32_t width) {
  EditSession& s = TheEditSession();
  SetShownEventTypes(s, {kNoteEvent, kPolyPressureEvent, kControllerEvent, kPitchBendEvent, kParameterEvent});
  if (height <= 0 || width <= 0) {
    SetIactorSize(*this, 0, 0);
    LayoutEditorAreas(AreasKind::kNone, 0, 0, 0, 0);
    UpdateEventVisibility(s);
    return;
  }
  SetIactorSize(*this, height, width);
  // Read before the calls below deal with the reset, so that the test after UpdateEventVisibility
  // still knows whether one was pending.
  const bool resetPending = TheEditModule().visibilityReset;
  LayoutEditorAreas(AreasKind::kSequenceEditor, 0, 0, height, width);
  LayoutInfoColumns(kLayoutForEditor, 0, kMediumFont);
  // Must precede UpdateEventVisibility, because this call hands ResetLanes to the session, and a
  // pending reset is carried out through it.
  SetGrafixLaneView();
  UpdateEventVisibility(s);
  // A pending reset made new lanes through ResetLanes; a relayout keeps the
  // lanes while one of them still shows events of the sequence.
  if (!resetPending) AnalyseEditedLanes(false);
  flags |= kRedrawAlways | kTakesNotices | kFocusOnClick;
  SetTitleText(*this, "This is the Grafix Editor");
  SetHelpKeyText(*this, "The Grafix Editor");
  lastPollBeats = s.windowBeats;
  // Keeps the lane a valid index into the masks.
  currentLane = std::clamp(currentLane, 0, kLaneMaskCount - 1);
  mouseForm = static_cast<std::int8_t>(Tool());
}

// Does nothing while the window has no height. The two switches are set after the widgets are
// opened, so the footer buttons show the editor's own autoInsert and autoDelete values.
void GrafixEditor::OpenWidgets() {
  if (Bounds().height <= 0) return;
  OpenLaneEditorWidgets(*this, {{SkinIconPicture(kIconSelection), MakeCode("SLXN")},
                                {SkinIconPicture(kIconEye), MakeCode("VIEW")},
                                {SkinIconPicture(kIconAutoInsert), kAutoInsertCode},
                                {SkinIconPicture(kIconAutoDelete), kAutoDeleteCode}},
                        playerButton);
  EditSession& s = TheEditSession();
  SetSwitch(s.footerButtons[kAutoInsertSwitch], autoInsert);
  SetSwitch(s.footerButtons[kAutoDeleteSwitch], autoDelete);
}

void GrafixEditor::AfterInput() { DrawCurrentEventInfo(); }

void GrafixEditor::EditLayouts() {
  EditSettings(InterfaceSettings(),
               {&EditingLayouts[kStructureEditorsTimebarLayout], &EditorsColours[kGrafixEditorAreaColor],
                &EditorsColours[kGrafixEditorLaneDefinitionColor], &EditorsColours[kGrafixEditorEventColor],
                &EditorsColours[kGrafixEditorSelectedColor]});
  RedrawEditor(RedrawWhile::kOtherHosted);
  InvalidateIactor(*this, false);
}

// Without an edited part the own player's id stands in, so callers always get an id to match
// events against.
PlayerId EditedPartPlayer() {
  const Part* part = TheEditModule().editedPart;
  return part != nullptr ? PartPlayer(part) : OwnPlayerId;
}

// endLane is exclusive: a range from 2 to 5 shows lanes 2, 3 and 4. The bounds are also cut to the
// lanes that have a mask.
bool IsLaneShown(std::int32_t lane) {
  const GrafixEditor& w = TheGrafixEditor();
  return lane >= std::max(w.lanes.firstLane, 0) && lane < std::min(w.lanes.endLane, kLaneMaskCount);
}

// A position above or below the lanes gives the nearest valid lane, so the result can index the
// masks directly.
std::int32_t LaneAtY(std::int32_t y) { return std::clamp(YToLane(y), 0, kLaneMaskCount - 1); }

// Gives 0 while the lanes have no height, when no value can be derived from a position.
std::int32_t ValueAtY(std::int32_t y) {
  const EditSession& s = TheEditSession();
  return s.laneHeight > 0 ? YToLaneValue(s.lanes.top, s.laneHeight, y) : 0;
}

std::int32_t LaneValueY(std::int32_t lane, std::int32_t value) {
  return LaneValueToY(LaneToY(lane), TheEditSession().laneHeight, value);
}

// Sets the mark on shown events that match the lane's mask and clears it on all others, so marks
// from an earlier call do not remain. Returns whether any event matched. With no sequence or a
// lane out of range it returns false and leaves the marks as they were.
bool MarkLaneEvents(std::int32_t lane) {
  Sequence* sequence = SequenceBeingEdited();
  if (sequence == nullptr || lane < 0 || lane >= kLaneMaskCount) return false;
  const LaneMask& mask = TheGrafixEditor().lanes.masks[static_cast<std::size_t>(lane)];
  const PlayerId player = EditedPartPlayer();
  bool any = false;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    const bool match = (e->flags & kShown) != 0 && EventMatchesMask(mask, player, *e);
    e->flags = static_cast<std::uint16_t>(match ? e->flags | kMarked : e->flags & ~kMarked);
    any = any || match;
  }
  return any;
}

// Events can belong to several lanes whose masks overlap, so each visible lane is tested, not just
// the one edited. The flag is stored per lane, and the redraw word is touched only if at least one
// lane overlaps.
void RedrawMaskLanes(const LaneMask& mask, std::uint8_t flag) {
  GrafixEditor& w = TheGrafixEditor();
  EditSession& s = TheEditSession();
  for (std::int32_t lane = std::max(w.lanes.firstLane, 0); lane < std::min(w.lanes.endLane, kLaneMaskCount); ++lane) {
    if (!MasksOverlap(w.lanes.masks[static_cast<std::size_t>(lane)], mask)) continue;
    s.laneRedraw[static_cast<std::size_t>(lane)] = flag;
    TheEditModule().redrawWord |= kRedrawLanes;
  }
}

// Shows a message in the Structure Frame's title during the analysis and takes it away afterwards.
// Without an edited part nothing happens.
void AnalyseEditedLanes(bool forced) {
  GrafixEditor& w = TheGrafixEditor();
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr) return;
  DrawFrameTitleText(StructureFrame(), "Analizing ...");
  const bool made = AnalyseLanes(w.lanes, forced, part->sequence, PartPlayer(part));
  DrawFrameTitleText(StructureFrame(), nullptr);
  // The lane view is set again only if new lanes were made; otherwise the session keeps the view
  // it has.
  if (made) SetGrafixLaneView();
}

void SetCurrentLane(std::int32_t y) { TheGrafixEditor().currentLane = LaneAtY(y); }

}  // namespace velto
