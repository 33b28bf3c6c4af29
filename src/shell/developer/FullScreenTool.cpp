/*
 * Clears the screen for a tool that needs the whole window. MainWindowsHidden hides the main
 * windows for as long as it lives, and FullScreenFrame covers the window in black and calls the
 * tool's redraw function whenever it is drawn.
 */
#include "shell/developer/FullScreenTool.h"

#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "gui/screen/Screen.h"
#include "kernel/system/ScreenMetrics.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"

namespace velto {
namespace {

// Hides a shown frame; true when it was shown.
bool HideShown(Iactor& frame) {
  if (!frame.IsOpen() || !frame.IsShown()) return false;
  HideIactor(frame, true, true);
  return true;
}

void ShowAgain(Iactor& frame, bool wasShown) {
  // The frame may have been closed in the meantime, so being shown earlier is not enough.
  if (wasShown && frame.IsOpen()) ShowIactor(frame, true, true);
}

}  // namespace

MainWindowsHidden::MainWindowsHidden()
    : panel_(HideShown(TheControlPanel())), sound_(HideShown(SoundFrame())), structure_(HideShown(StructureFrame())) {}

// Shows the frames in the reverse of the order in which the constructor hid them.
MainWindowsHidden::~MainWindowsHidden() {
  ShowAgain(StructureFrame(), structure_);
  ShowAgain(SoundFrame(), sound_);
  ShowAgain(TheControlPanel(), panel_);
  UpdateScreen();
}

FullScreenFrame::FullScreenFrame(Redraw redraw) : redraw_(redraw) {
  // Static because the frame keeps pointers to it, which must stay valid after the constructor
  // ends.
  static const std::int32_t kNoBorder = kGreyLayoutId;
  titleLayout = &kNoBorder;
  workLayout = &kNoBorder;
  castsShadow = 0;
}

std::int32_t FullScreenFrame::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  // Black goes down first, inside the drawing bracket, so that redraw paints over it.
  Clear(0, Height());
  if (redraw_ != nullptr) redraw_(*this);
  EndIactorDraw(*this);
  return 0;
}

void FullScreenFrame::OpenOverScreen() {
  // An open frame is closed first, so that it is set up again with the current window size.
  if (IsOpen()) CloseIactor(*this);
  SetupFrameSized(*this, nullptr, nullptr, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, nullptr);
  OpenIactor(*this, nullptr, 0, 0);
  ShowIactor(*this, true, true);
  UpdateScreen();
}

void FullScreenFrame::Close() {
  if (IsOpen()) CloseIactor(*this);
}

std::int32_t FullScreenFrame::Height() const { return Bounds().height; }
std::int32_t FullScreenFrame::Width() const { return Bounds().width; }

void FullScreenFrame::Clear(std::int32_t y, std::int32_t height) const { FillRect(y, 0, height, Width(), kBlack); }

void ShowDrawnFrame(FullScreenFrame&) { UpdateScreen(); }

}  // namespace velto
