#pragma once
// What the developer tools that take the whole screen share: the control
// panel and the two main frames hidden while they run, and a plain black
// frame over the whole window that the tool draws into.
#include <cstdint>

#include "gui/screen/Frame.h"

namespace velto {

// Hides the control panel, the Sound Frame and the Structure Frame; shows
// again, when it ends, those that were shown.
class MainWindowsHidden {
 public:
  MainWindowsHidden();
  ~MainWindowsHidden();
  MainWindowsHidden(const MainWindowsHidden&) = delete;
  MainWindowsHidden& operator=(const MainWindowsHidden&) = delete;

 private:
  bool panel_ = false;
  bool sound_ = false;
  bool structure_ = false;
};

// A frame without title or border over the whole window, black. A tool
// draws its contents between BeginIactorDraw and EndIactorDraw; `redraw`
// draws them again when the screen asks for the whole frame.
class FullScreenFrame final : public Frame {
 public:
  using Redraw = void (*)(FullScreenFrame& frame);
  explicit FullScreenFrame(Redraw redraw);
  std::int32_t Draw(FourCC code) override;

  // Opens it over the whole window and shows it at once.
  void OpenOverScreen();
  void Close();
  std::int32_t Height() const;
  std::int32_t Width() const;
  // Fills a band of the client area with black (within the drawing bracket).
  void Clear(std::int32_t y, std::int32_t height) const;

 private:
  Redraw redraw_;
};

// The screen is brought up to date after drawing outside Draw.
void ShowDrawnFrame(FullScreenFrame& frame);

}  // namespace velto
