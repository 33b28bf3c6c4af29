/*
 * Turns ARGB pictures into SDL cursors, owns them in one process-wide table of slots and switches
 * the display between them. A slot must be filled before it can be shown. Replacing the picture of
 * the current slot puts the new cursor on display at once. The table has no lock, so calls must
 * not overlap.
 */
#include "platform/window/MouseCursors.h"

#include <SDL.h>

#include <array>

#include "platform/window/DisplayLoss.h"

namespace velto::platform {
namespace {

struct CursorState {
  std::array<SDL_Cursor*, kCursorSlots> cursors{};
  // The slot last made current, -1 for none.
  int current = -1;
  std::uint64_t requests = 0;
};

CursorState& TheCursorState() {
  static CursorState state;
  return state;
}

constexpr int kMaxCursorSide = 256;

}  // namespace

bool MakeColourCursor(int slot, const std::uint32_t* pixels, int height, int width, int hotY, int hotX) {
  if (slot < 0 || slot >= kCursorSlots || pixels == nullptr) return false;
  if (height <= 0 || width <= 0 || height > kMaxCursorSide || width > kMaxCursorSide) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  // The surface borrows the caller's pixels and the cursor takes its own copy, so they need to
  // last only for this call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
  SDL_FreeSurface(surface);
  if (cursor == nullptr) return false;
  CursorState& state = TheCursorState();
  SDL_Cursor* old = state.cursors[static_cast<std::size_t>(slot)];
  state.cursors[static_cast<std::size_t>(slot)] = cursor;
  // The new cursor is set before the old one is freed, as SDL falls back to the default arrow when
  // its active cursor is freed.
  if (state.current == slot) {
    SDL_SetCursor(cursor);
    ++state.requests;
  }
  if (old != nullptr) SDL_FreeCursor(old);
  return true;
}

bool ShowCursorOfSlot(int slot) {
  if (slot < 0 || slot >= kCursorSlots) return false;
  CursorState& state = TheCursorState();
  SDL_Cursor* cursor = state.cursors[static_cast<std::size_t>(slot)];
  if (cursor == nullptr || DisplayLost()) return false;
  // Every screen recomposition asks for the form under the mouse, mostly the
  // one shown already; each asking would be a request to the display and a
  // flush of the connection.
  if (state.current == slot && SDL_GetCursor() == cursor) return true;
  SDL_SetCursor(cursor);
  ++state.requests;
  state.current = slot;
  return true;
}

std::uint64_t CursorRequests() { return TheCursorState().requests; }

int CurrentCursorSlot() { return TheCursorState().current; }

void FreeCursors() {
  CursorState& state = TheCursorState();
  // The arrow comes first, so that no cursor is freed while on display.
  if (state.current >= 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor*& cursor : state.cursors) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  state.current = -1;
}

}  // namespace velto::platform
