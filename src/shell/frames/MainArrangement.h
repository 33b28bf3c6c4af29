#pragma once
// How the control panel and the two main frames share the screen height:
// stacked in the order MainWindowSetup names (C panel, O Sound Frame,
// U Structure Frame, from the top down), the Sound Frame just high enough
// for a 192-pixel window under its button row, the Structure Frame taking
// the rest; either frame can be enlarged so that the other keeps only its
// title bar and button row (or disappears, with MainWindowsExpandFully).
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

// The frames' states; they always change together.
inline constexpr FourCC kFrameEqual = MakeCode("EQAL");
inline constexpr FourCC kFrameMaximised = MakeCode("MAXI");
inline constexpr FourCC kFrameMinimised = MakeCode("MINI");

// What ArrangeMainWindow is asked to do.
inline constexpr FourCC kArrangeInit = MakeCode("INIT");
inline constexpr FourCC kArrangeSound = MakeCode("SOUN");
inline constexpr FourCC kArrangeStructure = MakeCode("STRU");
inline constexpr FourCC kArrangeReset = MakeCode("RSET");

// The six orders of the three parts.
inline constexpr std::int32_t kSetupCOU = static_cast<std::int32_t>(MakeCode("COU"));
inline constexpr std::int32_t kSetupOCU = static_cast<std::int32_t>(MakeCode("OCU"));
inline constexpr std::int32_t kSetupOUC = static_cast<std::int32_t>(MakeCode("OUC"));
inline constexpr std::int32_t kSetupCUO = static_cast<std::int32_t>(MakeCode("CUO"));
inline constexpr std::int32_t kSetupUCO = static_cast<std::int32_t>(MakeCode("UCO"));
inline constexpr std::int32_t kSetupUOC = static_cast<std::int32_t>(MakeCode("UOC"));

// The figures the arrangement starts from.
struct ArrangementInput {
  FourCC mode = kArrangeInit;
  std::int32_t setup = kSetupUCO;
  bool expandFully = false;
  std::int32_t screenHeight = 0;
  std::int32_t panelHeight = 0;  // 0 when the panel was never built
  std::int32_t equalSoundHeight = 0;
  std::int32_t reducedSoundHeight = 0;      // title bar, margins and button row
  std::int32_t reducedStructureHeight = 0;
  FourCC soundState = kFrameEqual;
};

// Where everything goes: tops and heights in pixels, and the new states.
struct Arrangement {
  bool done = false;  // false for an unknown mode: nothing changes
  std::int32_t panelTop = 0;
  std::int32_t soundTop = 0;
  std::int32_t soundHeight = 0;
  std::int32_t structureTop = 0;
  std::int32_t structureHeight = 0;
  FourCC soundState = kFrameEqual;
  FourCC structureState = kFrameEqual;
};

// The arithmetic of ArrangeMainWindow; with expandFully the reduced heights
// count 0 whatever they are given as.
Arrangement ComputeArrangement(const ArrangementInput& input);
// The order of three tops, a tie counting as "above".
std::int32_t SetupFromTops(std::int32_t soundTop, std::int32_t structureTop, std::int32_t panelTop);

// What the arrangement needs of the control panel, which is built on the
// frames (it shows their pictures and rearranges them when it is dragged):
// the panel sets it when it is first built. Until then the panel takes no
// height, lies at the top and does not move, as an unbuilt panel does.
struct PanelPlace {
  std::int32_t (*height)();  // 0 while the panel is not built and open
  std::int32_t (*top)();
  void (*moveTo)(std::int32_t top);
};
void SetPanelPlace(const PanelPlace& place);

// The program's arrangement on its screen, panel and frames.
void ArrangeMainWindow(FourCC mode);
std::int32_t EqualSoundFrameHeight();
// The present order of the open parts; MainWindowSetup while a frame is shut.
std::int32_t DeriveMainWindowSetup();
// After the user moved a frame or the panel: the order is taken from the
// screen, kept in the settings, and everything placed again.
void ReorderAfterDrag();

}  // namespace velto
