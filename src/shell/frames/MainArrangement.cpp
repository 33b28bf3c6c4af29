/*
 * Divides the screen height between the control panel and the two main frames and moves them
 * there. ArrangeMainWindow gathers the figures from the settings, the screen and the frames, lets
 * ComputeArrangement do the arithmetic without touching a window, then stores the new states and
 * places the parts. The panel is reached only through the callbacks of SetPanelPlace. After a drag
 * the path runs the other way: the tops on screen are turned into an order, which becomes
 * MainWindowSetup before everything is placed again.
 */
#include "shell/frames/MainArrangement.h"

#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "kernel/system/ScreenMetrics.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainPictures.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

std::int32_t NoPanelHeight() { return 0; }
std::int32_t PanelAtTheTop() { return 0; }
void PanelStays(std::int32_t) {}

PanelPlace& Panel() {
  static PanelPlace place{NoPanelHeight, PanelAtTheTop, PanelStays};
  return place;
}

struct Heights {
  std::int32_t sound;
  std::int32_t structure;
};

std::int32_t VerticalMargins(const std::int32_t* reference) {
  const Layout& layout = GetLayout(reference);
  return MarginOrNone(layout.topMargin) + MarginOrNone(layout.bottomMargin);
}

// What is left of a frame when the other one is enlarged. It follows the current buttonRowHeight,
// which is 0 while the frame's button bars are closed.
std::int32_t ReducedHeight(const MainFrame& frame) {
  return frame.titleBarHeight + VerticalMargins(frame.workLayout) + frame.buttonRowHeight;
}

// Changes only the vertical place and keeps left and width. A height below 1, as a fully expanded
// neighbour leaves, hides the frame; one that was not open is left alone.
void PlaceOrHide(MainFrame& frame, std::int32_t top, std::int32_t height) {
  if (height >= 1) {
    const Rect bounds = frame.Bounds();
    PlaceMainFrame(frame, top, bounds.left, height, bounds.width);
  } else if (frame.IsOpen()) {
    HideIactor(frame, true, true);
  }
}

}  // namespace

Arrangement ComputeArrangement(const ArrangementInput& in) {
  Arrangement out;
  const std::int32_t gap = in.expandFully ? 0 : 8;
  // The gap lies above and below the panel only. With a screen of 1000, a panel of 100 and a gap
  // of 8, the frames share 884; an equal sound height of 300 leaves 584 for the structure.
  const std::int32_t available = in.screenHeight - (2 * gap + in.panelHeight);
  const std::int32_t reducedSound = in.expandFully ? 0 : in.reducedSoundHeight;
  const std::int32_t reducedStructure = in.expandFully ? 0 : in.reducedStructureHeight;
  const bool equal = in.soundState == kFrameEqual;
  const Heights split{in.equalSoundHeight, available - in.equalSoundHeight};
  const Heights soundLarge{available - reducedStructure, reducedStructure};
  const Heights structureLarge{reducedSound, available - reducedSound};
  Heights heights = split;
  out.soundState = in.soundState;
  out.structureState = in.soundState == kFrameMaximised  ? kFrameMinimised
                       : in.soundState == kFrameMinimised ? kFrameMaximised
                                                          : kFrameEqual;
  // Asking to enlarge either frame while the split is unequal goes back to the equal split, so the
  // same request works as a toggle. The heights already hold that split.
  if (in.mode == kArrangeInit || ((in.mode == kArrangeSound || in.mode == kArrangeStructure) && !equal)) {
    out.soundState = out.structureState = kFrameEqual;
  } else if (in.mode == kArrangeSound) {
    heights = soundLarge;
    out.soundState = kFrameMaximised;
    out.structureState = kFrameMinimised;
  } else if (in.mode == kArrangeStructure) {
    heights = structureLarge;
    out.soundState = kFrameMinimised;
    // Reset keeps the state and only works out the heights again, for instance after the order or
    // a layout changed.
    out.structureState = kFrameMaximised;
  } else if (in.mode == kArrangeReset) {
    if (in.soundState == kFrameMinimised) heights = structureLarge;
    if (in.soundState == kFrameMaximised) heights = soundLarge;
  } else {
    return Arrangement{};
  }
  // In each order the three parts and two gaps add up to the screen height. COU with the figures
  // above gives panel 8, sound 8 + 100 + 8 = 116 and structure 416, which ends at 1000.
  const std::int32_t S = heights.sound, U = heights.structure, P = in.panelHeight, g = gap;
  out.soundHeight = S;
  out.structureHeight = U;
  if (in.setup == kSetupCOU) {
    out.panelTop = g, out.soundTop = 2 * g + P, out.structureTop = 2 * g + P + S;
  } else if (in.setup == kSetupOCU) {
    out.panelTop = S + g, out.soundTop = 0, out.structureTop = S + 2 * g + P;
  } else if (in.setup == kSetupOUC) {
    out.panelTop = S + U + g, out.soundTop = 0, out.structureTop = S;
  } else if (in.setup == kSetupCUO) {
    out.panelTop = g, out.soundTop = 2 * g + P + U, out.structureTop = 2 * g + P;
  } else if (in.setup == kSetupUCO) {
    out.panelTop = U + g, out.soundTop = U + 2 * g + P, out.structureTop = 0;
  } else {
    // Takes kSetupUOC and also any value that is none of the six orders.
    out.panelTop = U + S + g, out.soundTop = U, out.structureTop = 0;
  }
  out.done = true;
  return out;
}

void SetPanelPlace(const PanelPlace& place) { Panel() = place; }

// Sorts the frames first, then finds the panel's slot. Tops of 116 for sound, 416 for structure
// and 250 for the panel give OCU.
std::int32_t SetupFromTops(std::int32_t s, std::int32_t u, std::int32_t p) {
  if (s <= u) return p <= s ? kSetupCOU : p <= u ? kSetupOCU : kSetupOUC;
  return p <= u ? kSetupCUO : p <= s ? kSetupUCO : kSetupUOC;
}

// Adds up title bar, work margins, button row and capped client from skin figures, not from the
// frame, so it also holds before the frame is open. It needs the main pictures loaded, because the
// row takes its height from one of them.
std::int32_t EqualSoundFrameHeight() {
  return VerticalMargins(&ShellLayouts[kSoundFrameTitleLayout]) + LargeFontHeight +
         VerticalMargins(&ShellLayouts[kSoundFrameWorkLayout]) +
         VerticalMargins(&ShellLayouts[kMainFrameMenuContourLayout]) + MainPicture(kAddASoundButton).frameHeight +
         kCappedClientHeight;
}

void ArrangeMainWindow(FourCC mode) {
  MainFrame& sound = SoundFrame();
  MainFrame& structure = StructureFrame();
  ArrangementInput in;
  in.mode = mode;
  in.setup = MainWindowSetup;
  in.expandFully = MainWindowsExpandFully != 0;
  in.screenHeight = ScreenMetrics.clientHeight;
  in.panelHeight = Panel().height();
  in.equalSoundHeight = EqualSoundFrameHeight();
  in.reducedSoundHeight = ReducedHeight(sound);
  in.reducedStructureHeight = ReducedHeight(structure);
  // Only the Sound Frame's state goes in; the other one is derived from it, which keeps the two
  // complementary.
  in.soundState = sound.state;
  const Arrangement a = ComputeArrangement(in);
  if (!a.done) return;
  // The states are stored before the frames move, so a hosted window that is told of its new size
  // already finds them up to date.
  sound.state = a.soundState;
  structure.state = a.structureState;
  Panel().moveTo(a.panelTop);
  PlaceOrHide(sound, a.soundTop, a.soundHeight);
  PlaceOrHide(structure, a.structureTop, a.structureHeight);
}

std::int32_t DeriveMainWindowSetup() {
  const MainFrame& sound = SoundFrame();
  const MainFrame& structure = StructureFrame();
  if (!sound.IsOpen() || !structure.IsOpen()) return MainWindowSetup;
  return SetupFromTops(sound.Bounds().top, structure.Bounds().top, Panel().top());
}

// The order must be read before arranging, since arranging overwrites the tops it is read from.
void ReorderAfterDrag() {
  MainWindowSetup = DeriveMainWindowSetup();
  ArrangeMainWindow(kArrangeReset);
}

}  // namespace velto
