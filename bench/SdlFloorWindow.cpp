// The least a program that shows its window through SDL does before the
// user sees it, for the start benchmark to measure beside the program: SDL's
// libraries loaded, its video started with the program's hints, a window of
// the desktop's size opened, its pixels filled and shown once, and the title
// set as the last step. It then waits for the stop signal, which ends it.
// Nothing of the program is linked, so what it costs is SDL's floor on this
// machine and display.
#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kTitle = "SDL floor";

void FillAndShow(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    std::memset(row, 0x40, static_cast<std::size_t>(surface->w) * surface->format->BytesPerPixel);
  }
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main() {
  // The hints the program sets before its window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop.w, desktop.h, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  FillAndShow(window);
  SDL_SetWindowTitle(window, kTitle);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
  }
  return 0;
}
