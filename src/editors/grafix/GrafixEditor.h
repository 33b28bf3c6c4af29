#pragma once
// The Grafix Editor: the controller, velocity, pitch-bend, poly-pressure and
// parameter values of the edited part's sequence as beams or step curves,
// one lane per lane mask, hosted in the Structure Frame under SQGE. Lane
// headers name the masks; the pencil draws values, lines and curves.
#include <cstddef>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "editing/sequence/SequenceEditor.h"
#include "editors/grafix/GrafixEditorState.h"
#include "editors/grafix/lanes/LaneAnalysis.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Event;
struct Sequence;

// The footer switches after SLXN and VIEW.
inline constexpr std::size_t kAutoInsertSwitch = 2;
inline constexpr std::size_t kAutoDeleteSwitch = 3;

class GrafixEditor final : public SequenceEditor {
 public:
  GrafixEditor();
  std::int32_t Draw(FourCC code) override;
  void Layout(std::int32_t height, std::int32_t width) override;
  void OpenWidgets() override;
  void HandleOwnInput() override;
  void Poll() override;
  void AfterInput() override;
  void EditLayouts() override;

  LaneMask& CurrentMask() { return lanes.masks[static_cast<std::size_t>(currentLane)]; }

  LaneSet lanes;  // its firstLane and endLane are the session's lane view
  std::int32_t currentLane = 0;  // always 0..127
  std::int32_t autoBeamWidth = 8;
  bool autoInsert = true;
  bool autoDelete = false;
  std::int32_t lastPollBeats = 0;
  std::uint32_t lastRefusal = 0;  // when drawing in a mask that is not unique last asked
  bool refusedOnce = false;
  Button playerButton;
  GrafixEditorState state;
};

GrafixEditor& TheGrafixEditor();
// SQGE: the Structure Frame's GFXE button, the Sequence menu's row and the
// FastKeys run this.
void OpenGrafixEditor(bool restore);
void InstallGrafixEditorActions();

// ---- lanes on the session (window coordinates)
// The edited part's player (what masks and events are matched against).
PlayerId EditedPartPlayer();
bool IsLaneShown(std::int32_t lane);
// The lane under a row, bounded to 0..127.
std::int32_t LaneAtY(std::int32_t y);
// The value under row y of whichever lane holds it.
std::int32_t ValueAtY(std::int32_t y);
std::int32_t LaneValueY(std::int32_t lane, std::int32_t value);
// Sets the marked flag of exactly the shown events the lane's mask matches;
// true when one was marked.
bool MarkLaneEvents(std::int32_t lane);
// Lanes whose masks overlap `mask` get the redraw flag (255 all, 1 changed).
void RedrawMaskLanes(const LaneMask& mask, std::uint8_t flag);
// New lanes from the sequence ("Analizing ..." in the frame's title while
// it runs); `forced` as in AnalyseLanes.
void AnalyseEditedLanes(bool forced);
// The lane view fitted again to the lanes in use.
void SetGrafixLaneView();
void SetCurrentLane(std::int32_t y);

// ---- drawing
void DrawLaneHeader(std::int32_t lane);
void DrawLaneHeaders();
void DrawLaneValues(std::int32_t lane, std::uint8_t flag);
// "Note C3", "Modulation", "All Controllers" ... into `text` (256 bytes).
void LaneMaskName(const LaneMask& mask, char* text);
// The Mouse Tool Box's value line: the value under the mouse.
void LaneValueInfo(char* text);

// ---- editing (the caller took the undo snapshot)
// One event for the lane at the time, inserted after `hint` (null: the
// sequence's own place); null when the mask is not unique (asking at most
// once in 2 s), the time lies past the sequence, or memory ran out.
Event* InsertLaneEvent(const LaneMask& mask, Ticks time, std::int32_t value, Event* hint);
// The lane's events between t0 and t1 removed, then one event per value
// step of the line; under the sequence hold.
void DrawCurveLine(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b);
// The lane's events between t0 and t1 take the line's values; with
// autoInsert grid points without an event get one.
void DrawBeamLine(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b);
// One event's value, under the sequence hold; the lanes showing it redrawn.
void SetLaneEventValue(Event& event, std::int32_t value);
// Removed from the sequence and freed, under the hold.
void RemoveLaneEvent(Event* event);
// The first event of the current lane at exactly `time` (the lane's events
// are marked on the way); with `valueTest` only one whose value reaches
// `value` (the mouse is on its beam).
Event* FindLaneEvent(Ticks time, bool valueTest, std::int32_t value);
void HandleGrafixEditorMouse();
// The "Edit Lane Mask" dialog on a mask; true when it changed the mask.
bool EditLaneMask(LaneMask& mask);
// "Choose Mask": the mask from one of the combinations of the sequence.
bool ChooseLaneMask(LaneMask& mask);

}  // namespace velto
