/*
 * Turns characters and named keys into one-byte scan codes through SDL's present key map, and
 * reads key and lock state from SDL. The codes found here are what IsScanCodeHeld takes, with 0
 * standing for no key throughout. Without the video subsystem, lookups give 0, queries false, and
 * SetNumLock does nothing.
 */
#include "platform/window/KeyboardState.h"

#include <SDL.h>

namespace velto::platform {
namespace {

// SDL's codes run past 255; a bare cast would turn 257 into 1, another key's place.
std::uint8_t Place(SDL_Scancode code) { return code > 0 && code < 256 ? static_cast<std::uint8_t>(code) : 0; }

SDL_Keycode KeycodeOf(NamedKey key, std::uint8_t functionNumber) {
  switch (key) {
    case NamedKey::Escape: return SDLK_ESCAPE;
    case NamedKey::Return: return SDLK_RETURN;
    case NamedKey::KeypadEnter: return SDLK_KP_ENTER;
    case NamedKey::Tab: return SDLK_TAB;
    case NamedKey::Backspace: return SDLK_BACKSPACE;
    case NamedKey::Up: return SDLK_UP;
    case NamedKey::Down: return SDLK_DOWN;
    case NamedKey::Left: return SDLK_LEFT;
    case NamedKey::Right: return SDLK_RIGHT;
    case NamedKey::Home: return SDLK_HOME;
    case NamedKey::End: return SDLK_END;
    case NamedKey::PageUp: return SDLK_PAGEUP;
    case NamedKey::PageDown: return SDLK_PAGEDOWN;
    case NamedKey::Insert: return SDLK_INSERT;
    case NamedKey::Delete: return SDLK_DELETE;
    case NamedKey::Function:
      // SDL numbers F1 to F12 and F13 to F24 as two separate runs, so each needs its own base: 14
      // gives SDLK_F13 + 1, which is F14.
      if (functionNumber >= 1 && functionNumber <= 12) return SDLK_F1 + (functionNumber - 1);
      if (functionNumber >= 13 && functionNumber <= 24) return SDLK_F13 + (functionNumber - 13);
      return SDLK_UNKNOWN;
    // Shift, Control and Alt each stand for the left key alone.
    case NamedKey::Shift: return SDLK_LSHIFT;
    case NamedKey::Control: return SDLK_LCTRL;
    case NamedKey::Alt: return SDLK_LALT;
    case NamedKey::CapsLock: return SDLK_CAPSLOCK;
    case NamedKey::NumLock: return SDLK_NUMLOCKCLEAR;
    case NamedKey::None: break;
  }
  return SDLK_UNKNOWN;
}

}  // namespace

std::uint8_t ScanCodeOfCharacter(char character) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  auto c = static_cast<unsigned char>(character);
  // SDL names letter keys by their small letters, so 'A' (65) is looked up as 'a' (97).
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  return Place(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c)));
}

std::uint8_t ScanCodeOfNamedKey(NamedKey key, std::uint8_t functionNumber) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  return Place(SDL_GetScancodeFromKey(KeycodeOf(key, functionNumber)));
}

bool IsScanCodeHeld(std::uint8_t scanCode) {
  if (scanCode == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  int count = 0;
  // The array belongs to SDL and must not be freed. It changes as SDL pumps events, so a loop
  // waiting for a release has to pump them.
  const Uint8* state = SDL_GetKeyboardState(&count);
  return state != nullptr && scanCode < count && state[scanCode] != 0;
}

bool NumLockOn() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && (SDL_GetModState() & KMOD_NUM) != 0; }

void SetNumLock(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  const SDL_Keymod mods = SDL_GetModState();
  // Changes only SDL's own modifier flags, keeping the other bits; the keyboard's lock itself is
  // not switched.
  SDL_SetModState(static_cast<SDL_Keymod>(on ? (mods | KMOD_NUM) : (mods & ~KMOD_NUM)));
}

}  // namespace velto::platform
