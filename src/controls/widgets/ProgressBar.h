#pragma once
// ProgressBar: a bar filling from a minimum to a maximum, with an optional
// text line under it, redrawn at most every 50 ms however often it is set
// (and then only what changed). The global progress is one program-wide bar
// in a frame of its own for long operations of the GUI thread, whose loop
// keeps control and sees Escape through UpdateProgress.
#include <array>
#include <cstdint>

#include "gui/screen/Frame.h"
#include "kernel/text/Format.h"

namespace velto {

inline constexpr std::uint32_t kProgressRedrawMs = 50;
// The global progress frame shows only once a run has lasted this long.
inline constexpr std::uint32_t kProgressShowAfterMs = 300;

class ProgressBar : public Iactor {
 public:
  ProgressBar();  // ConstructProgressBar
  std::int32_t Draw(FourCC code) override;  // DrawProgressBar: everything
  std::int32_t HandleEvent() override;      // HandleProgressBarEvent

  std::int32_t minimum = 0;
  std::int32_t position = 0;
  std::int32_t maximum = 0;
  std::array<char, 256> text{};
  std::uint8_t hasTextLine = 0;
  std::uint8_t textChanged = 0;
  std::int16_t drawnWidth = -1;  // filled width last drawn, -1: none
  std::uint32_t lastDrawTime = 0;
};

// Only while the bar is closed.
void SetupProgressBar(ProgressBar& bar, std::int32_t width, std::int32_t minimum, std::int32_t maximum,
                      bool withTextLine);
void ResetProgressBar(ProgressBar& bar);
// The position (clamped) and, with a text line, the text when not null;
// drawn when more than 49 ms passed since the last timed redraw.
void SetProgressBarText(ProgressBar& bar, std::int32_t value, const char* text);
template <class... A>
void SetProgressBar(ProgressBar& bar, std::int32_t value, const char* format, const A&... args) {
  if (format == nullptr) {
    SetProgressBarText(bar, value, nullptr);
    return;
  }
  char text[kFormatCapacity];
  Format(format, text, args...);
  SetProgressBarText(bar, value, text);
}
// Draws everything, or only the bar when its filled width changed and the
// text line when its text was set.
void RedrawProgressBar(ProgressBar& bar, bool full);
// The filled width of the bar's present position.
std::int32_t ProgressFilledWidth(const ProgressBar& bar);

// ---- the global progress
Frame& TheProgressFrame();
ProgressBar& TheProgressBar();
// Opens the frame; it is shown by the first update after
// kProgressShowAfterMs, so quick runs never show it.
void BeginProgress(const char* title, std::int32_t minimum, std::int32_t maximum, bool withTextLine);
// True to go on, false when Escape was pressed or the program is asked to
// end (the caller aborts; gui/events/LongJobInput.h). A key waiting in the
// queue is taken; any other key is dropped.
bool UpdateProgressText(std::int32_t value, const char* text);
template <class... A>
bool UpdateProgress(std::int32_t value, const char* format, const A&... args) {
  if (format == nullptr || !TheProgressBar().hasTextLine) return UpdateProgressText(value, nullptr);
  char text[kFormatCapacity];
  Format(format, text, args...);
  return UpdateProgressText(value, text);
}
// Closes the frame; one that was shown first shows the maximum and "Done"
// for 50 ms.
void EndProgress();

}  // namespace velto
