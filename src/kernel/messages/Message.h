#pragma once
// Messages to the user. Every text is formatted (at most 255 characters),
// logged, and shown in the program's message box while the interface is up,
// or in the system's box titled "Got A Message" before and after that.
#include <cstdint>

#include "kernel/messages/MessageBox.h"
#include "kernel/messages/MessageText.h"

namespace velto {

// Set as the last step of start-up and cleared as the first of shut-down;
// while it is 0 every message uses the system's boxes.
extern std::int32_t GuiIsUp;

// Shows the finished text and waits until the box is closed.
void ShowMessage(const char* text);
// The same with the buttons "OK" and "Help"; Help makes the Help key the
// current event.
void ShowMessageWithHelp(const char* text);
// Shows the finished text for one second.
void ShowBriefMessage(const char* text);
// Shows or replaces the text of the status box; null closes it.
void ShowStatusMessage(const char* text);

template <class... Args>
void Message(const char* format, const Args&... args) {
  ShowMessage(MessageText(format, args...).c_str());
}

template <class... Args>
void MessageWithHelp(const char* format, const Args&... args) {
  ShowMessageWithHelp(MessageText(format, args...).c_str());
}

template <class... Args>
void BriefMessage(const char* format, const Args&... args) {
  ShowBriefMessage(MessageText(format, args...).c_str());
}

// With a format: shows the text in the status box, which stays on the screen
// without waiting. Without one: closes the status box. Always -1.
template <class... Args>
std::int32_t StatusMessage(const char* format = nullptr, const Args&... args) {
  if (format == nullptr) {
    ShowStatusMessage(nullptr);
  } else {
    ShowStatusMessage(MessageText(format, args...).c_str());
  }
  return -1;
}

// The system's warning box titled "Got A Message" with OK.
std::int32_t OsMessageBox(const char* text);
// The system's question box titled "Got A Question": -1 for Yes, 0 for No.
std::int32_t OsQuestionBox(const char* text);

}  // namespace velto
