#pragma once

namespace velto::platform {

enum class SystemBoxIcon { Warning, Question };

// One blocking, system-modal message box. Texts are in the program's 8-bit
// character set (Windows-1252); the box shows them as UTF-8.
struct SystemBoxRequest {
  const char* title = "";
  const char* text = "";
  SystemBoxIcon icon = SystemBoxIcon::Warning;
  const char* const* buttons = nullptr;  // left to right
  int buttonCount = 0;
  int defaultButton = 0;   // taken by Enter, and when there is no display
  int escapeButton = -1;   // taken by Esc; -1: Esc closes with -1
};

// Shows the box and waits for the answer: the chosen button's index, or -1
// when it was closed otherwise. Without a display (no windowing system, or
// the dummy and offscreen video drivers of the tests) the box is printed to
// stderr and the default button is the answer.
int ShowSystemBox(const SystemBoxRequest& request);

}  // namespace velto::platform
