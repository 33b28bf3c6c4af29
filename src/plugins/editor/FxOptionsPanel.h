#pragma once
// The VST FX Options panel: the strip every mixing-desk plug-in editor
// carries, with knobs for Dry/Wet, Gain and Balance, the Bypass picture
// (active, resting on silence, bypassed) and, for a VST effect, the button
// "VST FX Options" with the plug-in's menu. Moves are recorded for the
// panel's destination while the sequencer records. GUI thread.
#include <cstdint>

#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct AudioPlugIn;

// What the arrangement of the panel depends on, measured from the skin.
struct FxPanelMeasures {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;  // the panel layout's borders
  std::int32_t fontHeight = 0;                             // the small font
  std::int32_t buttonHeight = 0, buttonWidth = 0;          // 0 x 0 without the button
  std::int32_t bypassHeight = 0, bypassWidth = 0;
};

struct FxPanelPlaces {
  std::int32_t height = 0, width = 0;
  std::int32_t knobSize = 0;
  Rect dryWet, gain, balance, bypass, button;
};

// The natural size of a panel with these measures.
std::int32_t NaturalFxPanelHeight(const FxPanelMeasures& m);
std::int32_t NaturalFxPanelWidth(const FxPanelMeasures& m);
// The controls of a panel of the size (-1: natural; never narrower than the
// natural width) side by side, centred in the free width with equal gaps of
// at most 32 pixels. `knobFor` gives the
// knob's size for the height it may take.
FxPanelPlaces ArrangeFxPanel(const FxPanelMeasures& m, std::int32_t height, std::int32_t width,
                             std::int32_t (*knobFor)(std::int32_t room));

// The Bypass picture's frame: 2 bypassed, 1 resting on silence after its
// tail (tail time 0 or more), else 0.
std::int32_t BypassFrame(std::uint8_t bypass, std::uint8_t tailDone, std::int32_t tailMs);

class FxOptionsPanel : public Iactor {
 public:
  FxOptionsPanel();
  std::int32_t Draw(FourCC code) override;  // DrawFxOptionsPanel
  std::int32_t HandleEvent() override;      // HandleFxOptionsEvent

  std::int32_t slot = -1;
  PlayerId destination = NoPlayerId;
  FxPanelPlaces places;
  // What was drawn last, so the periodic redraw repaints only changes.
  float drawnDryWet = -1.0f, drawnGain = -1.0f, drawnBalance = -1.0f;
  std::uint8_t drawnBypass = 0, drawnTailDone = 0;
  FourCC draggedKnob = 0;  // WTDR, GAIN or BAL while dragged
};

// Sizes and arranges the panel for the plug-in in the current project's
// slot; nothing while the panel is open; an empty slot gives 0 x 0.
void LayOutFxOptionsPanel(FxOptionsPanel& panel, std::int32_t height, std::int32_t width, std::int32_t slot,
                          PlayerId destination);
// The instance in the panel's slot, or null.
AudioPlugIn* FxPanelPlugIn(const FxOptionsPanel& panel);

// The program chooser of a VST plug-in: the chosen program, or -1.
std::int32_t ChooseVstProgram(std::int32_t y, std::int32_t x, AudioPlugIn& instance);

}  // namespace velto
