#pragma once
// The Mouse Tool Box: the one floating palette from which the structure
// editors take their tool. It shows the owner's tools as 16 x 16 symbols
// in 18-pixel cells, optionally with info lines that follow the mouse, and
// remembers per editor where the user put it (anchor code and offsets).
#include <cstdint>

#include "gui/screen/Frame.h"
#include "kernel/bytes/FourCC.h"
#include "editing/session/EditingSettings.h"

namespace velto {

struct ToolBoxPlace;

// Tool numbers: the skin's mouse forms.
enum MouseTool : std::uint8_t {
  kToolCross = 0, kToolArrow, kToolPalmHand, kToolGrabHand, kToolPencil, kToolGum, kToolScissors, kToolGlue,
  kToolGlass, kToolDisk, kToolDeleteTime, kToolInsertTime, kToolMute, kToolArrowCross, kToolHelp
};

inline constexpr FourCC kMouseToolMessage = MakeCode("MTBX");
inline constexpr FourCC kMouseToolChosen = MakeCode("CHOS");
inline constexpr FourCC kMouseToolSwitchHand = MakeCode("SWTH");

inline constexpr FourCC kAnchorControlPanel = MakeCode("CPNL");
inline constexpr FourCC kAnchorSoundTopLeft = MakeCode("SDTL");
inline constexpr FourCC kAnchorSoundTopRight = MakeCode("SDTR");
inline constexpr FourCC kAnchorSoundBottomLeft = MakeCode("SDBL");
inline constexpr FourCC kAnchorSoundBottomRight = MakeCode("SDBR");
inline constexpr FourCC kAnchorStructureTopLeft = MakeCode("STTL");
inline constexpr FourCC kAnchorStructureTopRight = MakeCode("STTR");
inline constexpr FourCC kAnchorStructureBottomLeft = MakeCode("STBL");
inline constexpr FourCC kAnchorStructureBottomRight = MakeCode("STBR");

inline constexpr std::int32_t kToolCell = 18;
inline constexpr std::int32_t kMaxTools = 32;

using ToolInfoCallback = void (*)(char* text);

struct ToolGrid {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};
// The grid of n tools: fixed shapes without info lines, else as many
// columns as the info width holds (never fewer than one).
ToolGrid ToolGridFor(std::int32_t tools, std::int32_t infoWidth);

struct MouseToolBoxSize {
  std::int32_t height = 0;
  std::int32_t width = 0;
};
// The client size for a tool list (ended by a byte of 128 or more).
MouseToolBoxSize MouseToolBoxSizeFor(const std::uint8_t* tools, bool yInfo, bool xInfo);

// Where a box of that size sits for the place; the result always lies on
// the screen of that height and width.
struct BoxPosition {
  std::int32_t top = 0;
  std::int32_t left = 0;
};
struct AnchorFrames {
  Rect controlPanel;
  Rect soundFrame, soundClient;          // outer rectangle; client relative to it
  Rect structureFrame, structureClient;
  std::int32_t screenHeight = 0, screenWidth = 0;
};
BoxPosition AnchorPosition(const ToolBoxPlace& place, const AnchorFrames& frames, std::int32_t height,
                           std::int32_t width);
// The place that reopens a box dropped at (top, left) there.
ToolBoxPlace AnchorFromPosition(BoxPosition box, const AnchorFrames& frames, std::int32_t height,
                                std::int32_t width);
AnchorFrames CurrentAnchorFrames();

class MouseToolBox final : public Frame {
 public:
  MouseToolBox();
  std::int32_t Draw(FourCC code) override;
  std::int32_t HandleEvent() override;

  Iactor* owner = nullptr;
  std::uint8_t tools[kMaxTools]{};
  std::int32_t toolCount = 0;
  ToolBoxPlace* place = nullptr;
  std::int32_t lastMouseY = -1;
  std::int32_t lastMouseX = -1;
  ToolInfoCallback yInfo = nullptr;
  ToolInfoCallback xInfo = nullptr;
  ToolGrid grid;
  bool returnToAnchor = false;
  Rect info;
};
MouseToolBox& TheMouseToolBox();

void OpenMouseToolBox(Iactor* owner, const std::uint8_t* tools, ToolBoxPlace* place, ToolInfoCallback yInfo,
                      ToolInfoCallback xInfo, bool atMouse);
void SetMouseToolBoxTools(Iactor* owner, const std::uint8_t* tools, ToolInfoCallback yInfo, ToolInfoCallback xInfo);
void PlaceMouseToolBox(ToolBoxPlace* place, bool atMouse);
void CloseMouseToolBox();
void HideMouseToolBox();
Iactor* MouseToolBoxOwner();
// EDSH: the hosted structure editor swaps its two tool hands.
void SwitchToolHand();

}  // namespace velto
