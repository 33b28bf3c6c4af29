/*
 * Logs each message text before showing it, then passes it on as a BoxRequest to PresentBox, which
 * picks the box and waits for the answer. Status texts take another path: they go straight to the
 * installed showStatus function while GuiIsUp is set, and to the system's box otherwise.
 */
#include "kernel/messages/Message.h"

#include "kernel/messages/Log.h"
#include "kernel/messages/Question.h"

namespace velto {

std::int32_t GuiIsUp = 0;

namespace {

constexpr int kBriefMessageMs = 1000;
constexpr int kLargeFont = 2;

BoxRequest MessageBoxFor(const char* text) {
  BoxRequest request;
  request.kind = BoxKind::Message;
  request.text = text;
  return request;
}

void LogMessage(const char* text) { Log(0, 0, "Message : %s", text); }

}  // namespace

void ShowMessage(const char* text) {
  LogMessage(text);
  PresentBox(MessageBoxFor(text), BoxFallback::SystemMessage);
}

void ShowMessageWithHelp(const char* text) {
  LogMessage(text);
  BoxRequest request = MessageBoxFor(text);
  request.buttons[0] = "OK";
  request.buttons[1] = "Help";
  request.buttonCount = 2;
  request.cancelButton = 0;  // Esc and OK both just close the box
  if (GuiIsUp == 0) {
    OsMessageBox(text);
    return;
  }
  // Only answer 1, the index of Help, injects the key; OK arrives as 0, or as -1 when a system box
  // translates the cancel button.
  if (PresentBox(request, BoxFallback::SystemMessage) == 1) InjectAnswerKey(kHelpKey);
}

void ShowBriefMessage(const char* text) {
  LogMessage(text);
  BoxRequest request = MessageBoxFor(text);
  request.timeoutMs = kBriefMessageMs;
  PresentBox(request, BoxFallback::SystemMessage);
}

void ShowStatusMessage(const char* text) {
  const MessageBoxSeams& box = TheMessageBoxSeams();
  // Null is a close request, so it is neither logged nor shown.
  if (text == nullptr) {
    if (box.closeStatus != nullptr) box.closeStatus();
    return;
  }
  LogMessage(text);
  if (GuiIsUp != 0 && box.showStatus != nullptr) {
    box.showStatus(text, kLargeFont);
  } else {
    OsMessageBox(text);
  }
}

}  // namespace velto
