/*
 * Moves plain text between the program and the system clipboard through SDL. Both clipboard calls
 * fail rather than start the video subsystem, so a caller without a main window keeps a ready
 * HostVideoScope alive around them.
 */
#include "platform/window/HostClipboard.h"

#include <SDL.h>

namespace velto::platform {
namespace {

bool VideoIsUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::optional<std::string> HostClipboardText() {
  if (!VideoIsUp() || SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string result(text);
  // SDL allocated the text, so SDL must free it, once the copy is made.
  SDL_free(text);
  return result;
}

bool SetHostClipboardText(const std::string& utf8Text) {
  return VideoIsUp() && SDL_SetClipboardText(utf8Text.c_str()) == 0;
}

HostVideoScope::HostVideoScope() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // stop signals are the program's own
  ready_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

HostVideoScope::~HostVideoScope() {
  // A failed start took no reference; quitting then would drop one that another holder counts on.
  if (ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace velto::platform
