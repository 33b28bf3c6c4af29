#pragma once
// The control panel: the program's transport bar, one borderless frame drawn
// from the skin's template picture. Its 21 elements are rectangles of the
// template, found by field code, that the panel redraws itself when the
// value they show changes; clicks on them start, stop, record, wind, set
// the tempo and the position, open the project, System, Tools and Help
// menus. Its periodic redraw also runs the engine's error and alert reports.
#include <array>
#include <cstdint>

#include "gui/screen/Frame.h"
#include "gui/regions/Rect.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"
#include "shell/MainWindowParts.h"

namespace velto {

struct Project;
struct Sequence;

// The element numbers, in template order.
enum PanelElementNumber : int {
  kPanelSystemMenu,
  kPanelToolsMenu,
  kPanelHelpMenu,
  kPanelProject,
  kPanelInputPlayer,
  kPanelCpu,
  kPanelRam,
  kPanelMetronome,
  kPanelCycle,
  kPanelAutoQuantize,
  kPanelPlay,
  kPanelRewindSwitch,
  kPanelRecord,
  kPanelForwardSwitch,
  kPanelTempoText,
  kPanelGridText,
  kPanelMidiIn,
  kPanelMidiOut,
  kPanelRealTime,
  kPanelAbsolutePosition,
  kPanelRelativePosition,
};
// The template's field code of each element.
std::uint32_t PanelFieldCode(int element);

class ControlPanelFrame final : public Frame {
 public:
  ControlPanelFrame();
  std::int32_t Draw(FourCC code) override;  // DrawControlPanel
  std::int32_t HandleEvent() override;      // HandleControlPanelEvent

  bool built = false;
  std::array<std::int32_t, kPanelElementCount> fieldIndex{};
  // What the elements show now; reset to values no real state takes.
  struct Shown {
    std::int32_t playing = -2;
    std::int32_t recording = -2;
    std::int32_t metronome = -2;
    std::int32_t autoQuantize = -2;
    std::int32_t cycle = -2;
    std::int32_t rewind = -2;
    std::int32_t forward = -2;
    PlayerId inputPlayer = -1;  // -1 is a real one too ("No Player"): inputPlayerShown tells
    bool inputPlayerShown = false;
    // Whether the MIDI input went to its player when last drawn: the
    // player's name shows only while it does.
    bool inputToPlayer = false;
    std::int32_t tempo = 0;
    Ticks songPosition = -1;
    Ticks windPosition = -2;
    // The position readouts' texts as last drawn (the real time, the
    // absolute and the relative position; empty: not drawn yet). The song
    // moves on every poll while it plays, its readouts not always.
    std::array<std::array<char, 48>, 3> positionTexts{};
    const Project* project = nullptr;
    const Sequence* grid = nullptr;
    bool gridShown = false;
    std::array<std::uint32_t, 2> activitySince{};  // 0: the lamp is idle
    std::array<std::int32_t, 2> barFill{-1, -1};     // CPU and RAM bar, in pixels
    // The RAM bar's figure and the TickCount from which it is worked out
    // again (0: at the next drawing).
    double ramInUse = 0;
    std::uint32_t ramDue = 0;
  } shown;

 private:
  bool ClickElement(int element);
};

ControlPanelFrame& TheControlPanel();

// Finds the elements in the loaded template and opens the panel at the top
// centre of the screen; false (with a line in the log) when the template is
// missing or lacks a field: the panel stays shut and takes no room.
bool BuildControlPanel();
void ShowControlPanel();
void CloseControlPanel();
// Redraws what changed; with force everything.
void UpdateControlPanel(bool force);
void ResetControlPanelCache();
// Relative to the panel; empty for an element of an unbuilt panel.
Rect ControlPanelElementRect(int element);
void DrawPanelSwitch(int element, bool lit);
// The panel's height for the arrangement (0 while it is shut) and its top.
std::int32_t ControlPanelHeight();
std::int32_t ControlPanelTop();
void MoveControlPanelTo(std::int32_t top);

}  // namespace velto
