#pragma once
// The edit session: the one program-wide state of whichever structure editor
// the Structure Frame hosts (the composers, the Key, Grafix and List
// Editors). It holds the editor's areas, its time window, its lane view,
// which event types are shown and the widgets every structure editor has;
// beside it, as module state, the edited part, the edit filter, the redraw
// requests and the arrangement's remembered window. GUI thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/canvas/Canvas.h"
#include "gui/regions/Rect.h"
#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

struct Event;
struct Part;
struct Sequence;

// The client codes of the Structure Frame that the session knows.

inline constexpr std::int32_t kMaxWindowBeats = 4096;
inline constexpr std::int32_t kLaneFlagCount = 128;
inline constexpr std::int32_t kEditorButtonCount = 8;

using LaneCallback = void (*)();

struct EditSession {
  Rect corner;       // above the lane headers, left of the time bar
  Rect timeBar;
  Rect laneHeaders;
  Rect lanes;
  Rect footer;       // below the lane headers
  Rect hScrollArea;
  Rect vScrollArea;
  Rect infoLine;
  Rect zoomCorner;
  Ticks windowStart = 0;
  Ticks windowEnd = 32 * kTicksPerBeat;  // always windowStart + windowBeats x 960
  std::int32_t windowBeats = 32;
  std::int32_t shownLanes = 0;
  std::int32_t laneHeight = 0;
  std::int32_t laneCount = 0;
  std::int32_t lanesBottom = 0;
  std::int32_t minLaneHeight = 0;
  std::int32_t* firstLane = nullptr;  // the client's variables
  std::int32_t* endLane = nullptr;
  std::int8_t followPosition = 0;     // 0 or -1
  // The hosted editor moves the pixels it shows on a scroll and draws only
  // what came into view; the others draw their lanes anew.
  bool movesScrolledView = false;
  std::array<std::uint8_t, kLaneFlagCount> laneRedraw{};
  LaneCallback onWindowFitted = nullptr;
  LaneCallback onLanesChanged = nullptr;
  std::array<std::uint8_t, 13> shownTypes{};
  std::array<Button, kEditorButtonCount> cornerButtons;
  std::array<Button, kEditorButtonCount> footerButtons;
  Button zoomButton;
  ScrollBar hScrollBar;  // in beats
  ScrollBar vScrollBar;  // in lanes
};

struct EditFilter {
  bool onlyInRange = false;
  bool onlySelected = false;
  bool onlyMarked = false;
};

// What the edit session's last visibility walk read and found; a walk with
// the same reading would change nothing, so it is skipped.
struct VisibilityReading {
  const Sequence* sequence = nullptr;
  std::uint64_t listStamp = 0;   // model/objects/EventIndex.h
  std::uint64_t marksStamp = 0;  // model/objects/EventMarks.h
  std::int64_t length = 0;
  std::array<std::uint8_t, 13> shownTypes{};
  bool onlySelected = false;  // a shown event was selected
  std::int64_t selectedShown = 0;  // how many shown events are selected
  bool valid = false;
};

// Module state of EBSX beside the session.
struct EditModuleState {
  Part* editedPart = nullptr;
  std::unique_ptr<Canvas> laneStrip;  // 8 rows as wide as the screen
  bool visibilityReset = false;
  VisibilityReading visibilityRead;
  std::uint32_t redrawWord = 0;
  EditFilter filter;
  bool viewSelecteds = false;
  Ticks arrangeWindowStart = 0;
  std::int32_t arrangeWindowBeats = 128;
  char arrangeSnapMode = 'B';
};

EditSession& TheEditSession();
EditModuleState& TheEditModule();
// Everything back to the initial values, the song position line's too:
// widgets closed, strip kept (tests).
void ResetEditSession();

// ---- what the Structure Frame hosts
FourCC HostedEditorCode();
bool ArrangementHosted();
// SQKE, SQGE, SQLE or SQVE.
bool SequenceEditorHosted();
// SQKE, SQGE or SQVE: the editors with lanes and the session's scroll bars.
bool LaneEditorHosted();

// ---- the time window
// The List Editor's rows follow the time window whenever a command moves or
// zooms it; the editors install what does that (null: nothing).
void SetListRowsFollower(LaneCallback follower);
// Runs the follower while the List Editor is hosted.
void ListRowsFollowWindow();
// windowStart, windowBeats (kept within 1..4096) and windowEnd together; the
// shell's copy for winding follows.
void SetTimeWindow(Ticks start, std::int32_t beats);
// In the arrangement, the window is remembered as the arrangement's.
void RememberArrangementWindow();

// Makes the 8-row strip in the screen's pixel type; false without memory.
bool PrepareLaneStrip(PixelType type, std::int32_t width);

// ---- opening, updating and leaving
std::int32_t BeginEditSession();
void UpdateEventVisibility(EditSession& session);
// Selects, unselects or toggles `event` of the edited sequence (mode as
// SelectObject). When the event is shown and the visibility reading was
// current, the reading stays current and counts the change, so that the
// next update need not walk the list. Answers whether the edited sequence
// has a selected event.
bool SelectEditedEvent(Event& event, int mode);
void FitWindow(EditSession& session);
inline constexpr FourCC kCloseUndo = MakeCode("undo");
inline constexpr FourCC kCloseKeep = MakeCode("KEEP");
void CloseSequenceEditor(FourCC code);
std::int32_t CountShownEvents();
// "Editor : Sequence", or the editor's name alone without an edited part.
const char* FormatEditorTitle(const char* editorName);

// The most common shift, player, transpose and velocity offset of the parts
// that play the sequence.
struct CommonPartSettings {
  std::int16_t shift = 0;
  std::uint32_t player = 0;
  std::int8_t transpose = 0;
  std::int8_t velocity = 0;
};
CommonPartSettings FindCommonPartSettings(const Sequence* sequence);

}  // namespace velto
