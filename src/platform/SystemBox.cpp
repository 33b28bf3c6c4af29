/*
 * Asks the user a question in an SDL message box and returns the index of the chosen button.
 * Without a usable display, or when SDL fails, the text goes to standard error and the default
 * button is the answer. A stop signal seen before the box opens gives the escape button instead.
 */
#include "platform/SystemBox.h"

#include "platform/DisplayLoss.h"
#include "platform/HostNames.h"
#include "platform/StopSignals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velto::platform {
namespace {

std::string ToUtf8(const char* text) { return Cp1252ToUtf8(text != nullptr ? text : ""); }

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
    return false;
  }
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Answers at once in place of the user; a request without buttons gives 0, whatever its default
// says.
int PrintBox(const SystemBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", ToUtf8(request.title).c_str(), ToUtf8(request.text).c_str());
  return request.buttonCount > 0 ? request.defaultButton : 0;
}

}  // namespace

int ShowSystemBox(const SystemBoxRequest& request) {
  // Asked to end: no one is to wait for an answer.
  if (StopSignalReceived() != 0) return request.escapeButton;
  if (!HasDisplay() || DisplayLost()) return PrintBox(request);

  std::vector<std::string> labels;
  std::vector<SDL_MessageBoxButtonData> buttons;
  labels.reserve(static_cast<std::size_t>(request.buttonCount));
  for (int i = 0; i < request.buttonCount; ++i) labels.push_back(ToUtf8(request.buttons[i]));
  // The button data holds bare pointers into labels, so the list is complete before the first
  // pointer is taken; a label added later could move the strings.
  for (int i = 0; i < request.buttonCount; ++i) {
    Uint32 flags = 0;
    if (i == request.defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == request.escapeButton) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, i, labels[static_cast<std::size_t>(i)].c_str()});
  }
  const std::string title = ToUtf8(request.title);
  const std::string text = ToUtf8(request.text);
  const SDL_MessageBoxData data{
      request.icon == SystemBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION,
      nullptr,
      title.c_str(),
      text.c_str(),
      static_cast<int>(buttons.size()),
      buttons.data(),
      nullptr};
  int chosen = -1;
  const EndAtOnceOnStopSignal endAtOnce;
  // Checked again after the guard is made: a signal that came while the labels were built is
  // caught here, a later one finds the guard in place.
  if (StopSignalReceived() != 0) return request.escapeButton;  // came just now
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return PrintBox(request);
  return chosen;
}

}  // namespace velto::platform
