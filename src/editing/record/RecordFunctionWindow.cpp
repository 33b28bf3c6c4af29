/*
 * Shows a recording session in a modal window and drives it from the window's events. The session
 * is built first, the window runs over it, and the session is finished only after the window is
 * gone. While the window runs, polls go to the session and refresh the position, Esc, OK and
 * Cancel close it, and other keys, clicks, Options and Help go to the session's options hook. A
 * static pointer names the running window for callers outside.
 */
#include "editing/record/RecordFunctionWindow.h"

#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/RunLoop.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

constexpr std::int32_t kPositionDigits = 9;
constexpr std::int32_t kPositionMargin = 8;

RecordFunctionWindow*& OpenWindow() {
  static RecordFunctionWindow* window = nullptr;
  return window;
}

// The window is the current record-function window while it runs.
class CurrentWindow {
 public:
  explicit CurrentWindow(RecordFunctionWindow& window) { OpenWindow() = &window; }
  ~CurrentWindow() { OpenWindow() = nullptr; }
  CurrentWindow(const CurrentWindow&) = delete;
  CurrentWindow& operator=(const CurrentWindow&) = delete;
};

std::int32_t DrawPosition(RecordFunctionWindow& window) {
  FillRect(0, 0, window.clientHeight, window.clientWidth, FrameBackColour(window));
  SetColours(FrameForeColour(window), FrameBackColour(window));
  char text[256] = {};  // the longest position text and more
  // A copy, because the conversion takes a pointer; a negative position is shown as 0.
  std::int32_t position = window.shownPosition < 0 ? 0 : window.shownPosition;
  ConvertPositionText(kSongPosition, text, kValueToText, &position);
  DrawLargeText(kPositionMargin / 2, 0, "%s", text);
  return kHandled;
}

void PollWindow(RecordFunctionWindow& window) {
  RecordFunctionSession& session = *window.session;
  // The recording was ended elsewhere. Closing the window leads on to Finish, so the events taken
  // so far still reach the take-over.
  if (!session.Poll()) {
    CloseIactor(window);
    return;
  }
  // Redrawn only when the place has changed, not at every poll.
  if (session.position != window.shownPosition) {
    window.shownPosition = session.position;
    InvalidateFrame(window);
  }
}

bool Closes() {
  return IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0 ||
         IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0;
}

bool AsksForOptions() {
  return CurrentEvent.kind == kKeyDown || IsClick() != 0 ||
         IsButtonEvent(static_cast<std::int32_t>(kRecordOptionsCode)) != 0 ||
         IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0;
}

void SetUpWindow(RecordFunctionWindow& window, const char* title) {
  SetupFrame(window, title, nullptr, FontHeight(kLargeFont) + kPositionMargin, LargeDigitsWidth(kPositionDigits),
             HandleRecordFunctionEvent);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1], &window.buttons[2], &window.buttons[3]};
  AddButtonRow(window, row, 2,
               {{"Options", kRecordOptionsCode}, {"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode},
                {"Help", kHelpButtonCode}});
  FitFrame(window, -1, -1);
  window.flags |= kTakesPoll;
}

}  // namespace

RecordFunctionWindow* CurrentRecordFunctionWindow() { return OpenWindow(); }

std::int32_t HandleRecordFunctionEvent(Frame& frame) {
  auto& window = static_cast<RecordFunctionWindow&>(frame);
  if (CurrentEvent.kind == kDraw) return DrawPosition(window);
  // Tested before AsksForOptions, which accepts every key press and would otherwise swallow Esc.
  if (Closes()) {
    CloseIactor(window);
    return kHandled;
  }
  if (CurrentEvent.kind == kPoll) {
    PollWindow(window);
    return kHandled;
  }
  if (AsksForOptions()) return window.session->Options(window) ? -1 : 0;
  return kNotHandled;
}

void OpenRecordFunctionWindow(const char* title, Ticks start, Ticks end, RecordFunctionHooks& hooks,
                              NoteLengths lengths, bool play) {
  // Lives outside the window's block because the window keeps a pointer to it.
  RecordFunctionSession session(start, end, hooks, lengths, play);
  if (!session.Ready()) return;
  {
    RecordFunctionWindow window;
    window.session = &session;
    window.shownPosition = session.position;
    // Declared after the window, so it is destroyed first and the static pointer is cleared before
    // the window it names goes away.
    const CurrentWindow current(window);
    SetUpWindow(window, title);
    WaitMouseRelease();
    OpenIactor(window, nullptr, -1, -1);
    CentreFrame(window);
    ShowIactor(window, true, true);
    SetFocus(window, true);
    RunFrame(&window, kRunHard);
    if (window.IsOpen()) CloseIactor(window);
  }
  // By now the window is destroyed and no longer the current one, so the take-over runs without
  // it.
  session.Finish();
}

}  // namespace velto
