#pragma once
// Frame: a top-level window inside the program's one main window. It has an
// optional title bar with a title and up to four title-bar buttons (Close,
// Hide, Kick, Help), a work layout around its client area, and an off-screen
// bitmap into which it and every object inside it draw. The run loop
// composes the frames' bitmaps onto the window.
//
// The life of a dialog: construct the Frame (usually on the stack),
// SetupFrame, open its widgets into it (the client area grows to cover
// them), FitFrame, open it without parent (-1, -1 centres it), RunModal or
// RunFrame, close it.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "gui/objects/Iactor.h"
#include "gui/regions/Region.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/base/Outcome.h"

namespace velto {


class Canvas;

// Codes of the title-bar buttons, in slot order.
inline constexpr FourCC kCloseButtonCode = MakeCode("CLOS");
inline constexpr FourCC kHideButtonCode = MakeCode("HIDE");
inline constexpr FourCC kKickButtonCode = MakeCode("KICK");
inline constexpr FourCC kHelpButtonCode = MakeCode("HELP");
inline constexpr FourCC kOkButtonCode = (FourCC{'O'} << 8) | 'K';  // a two-character code
inline constexpr FourCC kCancelButtonCode = MakeCode("CNCL");

inline constexpr std::int32_t kTitleButtonSlots = 4;
inline constexpr std::int32_t kFrameTitleCapacity = 256;  // 255 characters and the zero
// Client size -1 starts a growing frame this much larger than its borders.
inline constexpr std::int32_t kProvisionalClientSize = 8000;

class Frame : public Iactor {
 public:
  // Gets the frame's events (CurrentEvent) and, for a DRAW event, draws the
  // client area; non-zero = handled.
  using ClientCallback = std::int32_t (*)(Frame& frame);

  Frame();            // ConstructFrame
  ~Frame() override;  // DestroyFrame: closes an open frame, frees its bitmap

  std::int32_t Draw(FourCC code) override;  // DrawFrame
  std::int32_t HandleEvent() override;      // HandleFrameEvent

  // The frame's part of the object tree.
  std::int32_t ClientOffsetY() const override { return clientOffsetY; }
  std::int32_t ClientOffsetX() const override { return clientOffsetX; }
  std::int32_t ClientHeight() const override { return clientHeight; }
  std::int32_t ClientWidth() const override { return clientWidth; }
  bool IsGrowing() const override { return growing != 0; }
  void GrowExtent(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) override;
  void MoveAsFrame(std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw) override;
  Canvas* FrameCanvas() override { return bitmap.get(); }
  Canvas* AllocateFrameCanvas() override;
  void DiscardFrameCanvas() override;
  const Region* OnScreenVisible() const override { return &onScreenVisible; }
  Region* PendingScreen() override { return &pendingScreen; }
  void ClearScreenRegions() override;
  std::int32_t RedrawDeferral() const override { return redrawDeferral; }
  void CopyToScreen(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) override;
  void InvalidateShadow() override;
  void ScreenOrderChanged() override;

  std::array<char, kFrameTitleCapacity> frameTitle{};  // drawn centred in the title bar
  std::uint8_t titleFontSize = 2;
  std::uint8_t hasTitleBar = 0;
  std::array<std::uint8_t, kTitleButtonSlots> wantsButton{};  // close, hide, kick, help
  std::uint8_t titleBarHeight = 0;
  std::uint8_t buttonCount = 0;
  std::uint8_t growing = 0;
  std::uint8_t redrawDeferral = 0;
  std::uint8_t greyCount = 0;
  std::uint8_t castsShadow = kByteOn;
  std::uint8_t titleBarOnly = 0;
  const std::int32_t* titleLayout = nullptr;
  const std::int32_t* workLayout = nullptr;
  std::int16_t clientOffsetY = 0;
  std::int16_t clientOffsetX = 0;
  std::int16_t clientHeight = 0;
  std::int16_t clientWidth = 0;
  // The bitmap: a handle in the frame memory holding its bytes, and the
  // canvas drawn into (both null while hidden or not yet drawn).
  Handle bitmapHandle = nullptr;
  std::unique_ptr<Canvas> bitmap;
  Region onScreenVisible;  // frame coordinates: not covered by frames in front
  Region pendingScreen;    // frame coordinates: still to be copied to the window
  // The title-bar buttons (close, hide, kick, help); made by the controls
  // library through FrameServiceSeams.
  std::array<std::unique_ptr<Iactor>, kTitleButtonSlots> buttons;
  ClientCallback clientCallback = nullptr;
};

// The frame behind an object that is one (null for any other object).
Frame* AsFrame(Iactor* object);
const Frame* AsFrame(const Iactor* object);

// ---- set-up and geometry
// Nothing on an open frame. Title or buttons null: none. Button letters
// (any case): C close, H hide, K kick, ? help. Client size -1: grown later.
void SetupFrame(Frame& frame, const char* title, const char* buttons, std::int32_t clientHeight,
                std::int32_t clientWidth, Frame::ClientCallback callback);
// SetupFrame growing, then FitFrame with the size.
void SetupFrameSized(Frame& frame, const char* title, const char* buttons, std::int32_t clientHeight,
                     std::int32_t clientWidth, Frame::ClientCallback callback);
void GrowFrameExtent(Frame& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
// Nothing on an open frame. Either size -1: both from the grown extent.
void FitFrame(Frame& frame, std::int32_t clientHeight, std::int32_t clientWidth);
// The title bar's width that is not the title's text: its margins and the
// title buttons.
std::int32_t TitleBarBesideText(const Frame& frame);
// The client width at which a set-up frame's title shows whole in its bar
// (0 without a title): a window sized by its contents alone may be
// narrower than its title.
std::int32_t ClientWidthForTitle(const Frame& frame);
void UpdateFrameGeometry(Frame& frame);
// One text button of the row.
struct ButtonRowEntry {
  const char* text;
  FourCC value;
};
// Only while the frame grows: sets up buttons[i] as a text button for each
// entry, gives them the widest width, spreads them across the client width
// and opens them 8 pixels below the grown client area.
void AddButtonRow(Frame& frame, std::span<Iactor* const> buttons, std::int32_t fontSize,
                  std::span<const ButtonRowEntry> entries);
inline void AddButtonRow(Frame& frame, std::span<Iactor* const> buttons, std::int32_t fontSize,
                         std::initializer_list<ButtonRowEntry> entries) {
  AddButtonRow(frame, buttons, fontSize, std::span<const ButtonRowEntry>(entries.begin(), entries.size()));
}
void PlaceFrameAtMouse(Frame& frame, bool towardsCentre);
void CentreFrame(Frame& frame);
void DeferRedraw(Frame* frame);
void ResumeRedraw(Frame* frame);
void InvalidateFrame(Frame& frame);
ColourWord FrameBackColour(const Frame& frame);
ColourWord FrameForeColour(const Frame& frame);

// ---- drawing and events
void DrawTitleBar(Frame& frame, const char* newTitle);
void DrawFrameBody(Frame& frame);
std::int32_t DrawFrame(Frame& frame, FourCC code);
std::int32_t HandleFrameEvent(Frame& frame);
// Enter, Return or BUTN OK: result -1 and close; Escape or BUTN CNCL: result
// 0 and close; Help or BUTN HELP: the help topic of the frame's help key.
std::int32_t StandardDialogKeys(Frame& frame);

// ---- the bitmap
// The frame's canvas at its size (rows padded to 4 bytes); null when the
// frame memory is exhausted (told once a run) or the frame has no area.
Canvas* AllocFrameBitmap(Frame& frame);
void FreeFrameBitmap(Frame& frame);
// Writes the bitmap as a BMP file; a null path asks for one.
Outcome SaveFrameBitmap(Frame& frame, const char* path);
// Forgets that the out-of-frame-memory message was shown (tests).
void ResetFrameMemoryWarning();

// ---- the frame's branch of MoveIactor (changes relative)
void MoveFrame(Frame& frame, std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw);

}  // namespace velto
