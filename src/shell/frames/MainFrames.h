#pragma once
// The Sound Frame and the Structure Frame: two top-level frames that host
// one window each (an editor, a mixing desk, a composer, or their empty
// content) under a title bar and a row of picture buttons, window buttons
// at the left and menu buttons at the right.
//
// Every window a frame hosts opens through the hosting protocol:
//   const Rect room = PrepareFrameForWindow(frame, cap);  // closes the old one
//   ... size the window to fit room ...
//   ShowInFrame(frame, code, title, window, true);
//   SetFrameButton(frame, buttonCode);
// A hosted window receives BYE BYE just before it is closed and FRAM RSIZ
// after its frame changed size. Its client code is the user function that
// opens it again, so a frame is rebuilt by running that code.
#include <cstdint>
#include <initializer_list>

#include "controls/widgets/Button.h"
#include "gui/screen/Frame.h"
#include "gui/regions/Rect.h"
#include "model/base/UserFuncCodes.h"
#include "shell/frames/MainArrangement.h"
#include "shell/MainWindowParts.h"

namespace velto {

struct SoundObjectSeams;

inline constexpr FourCC kByeEvent = MakeCode("BYE");
// A capped client area is at most this high.
inline constexpr std::int32_t kCappedClientHeight = 192;

class MainFrame final : public Frame {
 public:
  explicit MainFrame(bool sound);
  std::int32_t Draw(FourCC code) override;  // DrawMainFrame
  std::int32_t HandleEvent() override;      // HandleMainFrameEvent

  bool IsSoundFrame() const { return sound_; }
  // The hosted window and its client code, shared with the commands.
  MainFrameHost& Host() const;

  FourCC previousClientCode = 0;
  Iactor* previousClient = nullptr;
  ButtonBar menuBar;
  ButtonBar windowBar;
  std::int32_t menuButtonCount = 0;
  std::int32_t windowButtonCount = 0;
  std::int16_t buttonRowHeight = 0;
  FourCC state = kFrameEqual;
  std::int32_t buttonGap = -1;  // -1: computed at the next button build
  Iactor emptyClient;

 private:
  std::int32_t HandleClick();
  void HandleTitleClick();
  bool sound_;
};

MainFrame& SoundFrame();
MainFrame& StructureFrame();

// Gives a main frame its outer place and size, opening it the first time.
void PlaceMainFrame(MainFrame& frame, std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);
// Hosts a window: a null title becomes "Main Area"; with show the window is
// shown and takes the keyboard focus.
void ShowInFrame(MainFrame& frame, FourCC clientCode, const char* title, Iactor& window, bool show);
void CloseFrameClient(MainFrame& frame);
// The part of the client area a hosted window may use, relative to the
// client area; with cap at most 192 high.
Rect GetFrameClientRect(const MainFrame& frame, bool cap);
bool FrameHostsOneOf(const MainFrame& frame, std::initializer_list<FourCC> codes);
// The protocol's first steps: closes the hosted window, returns a reduced
// frame to the equal split, rebuilds the button row; the room the new
// window may take.
Rect PrepareFrameForWindow(MainFrame& frame, bool cap);
void SetSoundFrameButtons();
void SetStructureFrameButtons();
// Lights the window button of the code and unlights the others (0: none).
void SetFrameButton(MainFrame& frame, FourCC buttonCode);
// Both frames show their empty content (also the user functions _DSD, _DST).
void ClearSoundFrame();
void ClearStructureFrame();
// The sound objects ask which editor the Sound Frame hosts, whether it holds
// the focus and whether it is minimised, and empty both frames when another
// project becomes current.
void MainFramesForSoundObjects(SoundObjectSeams& seams);
// A status text in the frame's title bar while a drag runs; null restores
// the title.
void DrawFrameTitleText(MainFrame& frame, const char* text);
template <class... Args>
void DrawFrameTitle(MainFrame& frame, const char* format, const Args&... args) {
  if (format == nullptr) return DrawFrameTitleText(frame, nullptr);
  char text[kFormatCapacity];
  Format(format, text, args...);
  DrawFrameTitleText(frame, text);
}
// A frame's state MINI returns both frames to the equal split.
void RestoreMinimisedFrame(MainFrame& frame);

// Where a hosted window of size (height, width) opens in the room r:
// centred, halves rounded towards minus infinity.
struct FramePlace {
  std::int32_t top;
  std::int32_t left;
};
FramePlace CentredInRoom(const Rect& room, std::int32_t height, std::int32_t width);
// The room of a client area under a button row of that height.
Rect ClientRoom(std::int32_t buttonRowHeight, std::int32_t clientHeight, std::int32_t clientWidth, bool cap);
// A title-bar drag moves the frame only beyond 3 pixels either way; a new
// left edge within 8 pixels of the screen's edge snaps to it.
bool IsTitleDrag(std::int32_t dy, std::int32_t dx);
std::int32_t SnappedLeft(std::int32_t left);

// The frames' buttons run the user functions of the windows they open.
void HandleFrameWindowButton(std::int32_t code);
void HandleFrameMenuButton(std::int32_t code);

}  // namespace velto
