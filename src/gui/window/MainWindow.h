#pragma once
// The main window: the program's one window on the desktop. It is made at
// start-up in the mode of the OSWindow settings; its window procedure turns
// the system's mouse, key and window events into the program's input events;
// the message pump and the input polling feed the event queue; the mouse
// forms become its cursors; canvases reach it rectangle by rectangle.
#include <array>
#include <cstdint>

#include "gui/events/InputEvent.h"
#include "platform/window/WindowEventQueue.h"

namespace velto {

class Canvas;
struct StartUpSeams;

inline constexpr const char* kMainWindowTitle = "Velto";
inline constexpr std::uint32_t kWindowTimerMs = 50;

// What the window keeps of the keyboard and the mouse.
struct MainWindowInput {
  std::int32_t shift = 0;  // 0 or -1 each
  // Shift was released while a key press waited: it counts for that key
  // only, and ends once the key is queued.
  bool shiftEndsAfterNextKey = false;
  std::int32_t control = 0;
  std::int32_t alt = 0;
  // One bit per key place (scan code), set while that key is down; bit n
  // counted from the most significant bit of byte n / 8. Modifiers, Caps
  // Lock and Num Lock are not kept.
  std::array<std::uint8_t, 32> keyTable{};
  bool numLockWasOn = false;
  std::uint32_t lastPumpTick = 0;
  bool pumpedBefore = false;
  std::int16_t mouseY = 0;  // client coordinates
  std::int16_t mouseX = 0;
  std::uint16_t buttons = 0;  // 1 left, 2 right
  std::int32_t mouseForm = -1;
  int signalsAnswered = 0;  // the stop signals a QUIT was queued for
};
MainWindowInput& TheMainWindowInput();
// Forgets the keyboard and mouse state (tests).
void ResetMainWindowInput();

// ---- the window
// Opens the window in the mode of OSWindow_Y, reads its client area into
// ScreenMetrics (an odd width loses a pixel), shows it black and starts the
// palette and the window timer: -1, or 0 when no window could be made.
std::int32_t CreateMainWindow();
// The 8-bit palette (on 8-bit screens) and the 50 ms window timer: -1.
std::int32_t InitPalette();
void KillMainTimer();

// ---- events
// Handles one window event while the interface is up (before, the system's
// default handling is all).
void MainWindowProc(const platform::WindowEvent& event);
// Handles every waiting window event; first sleeps SoftIactPolling ms when
// the tick has not moved since the last pump. A stop signal (SIGTERM,
// SIGINT) becomes one QUIT event, so the program ends as if closed.
void PumpMessages();
// PumpInput for a loop that pumps between short steps of work rather than
// while it waits for input (the modules' start): without that first sleep,
// which there would only add a millisecond to every step.
void PumpInputBetweenSteps();
// Pumps, then stores the mouse position and buttons in CursorState.
void PollInput();
// Stores in CursorState the mouse position and buttons the pumps so far
// saw, without a pump of its own: for a look that has just pumped.
void RememberPolledMouse();
// Sleeps until window input arrives or `ms` have passed; returns at once
// without a window.
void WaitForWindowInput(std::uint32_t ms);
ModifierBytes GetModifierFlags();
// Clears every queued KEYB event; Num Lock on again with AutoNumLockOn;
// Alt up.
void FlushKeyEvents();
// Pumps until neither mouse button is down; then Alt up.
void WaitMouseRelease();
// Pumps, then true while Tab or a mouse button is held (a sound's preview
// lasts that long); false without a window, where nothing can be held.
bool TabOrMouseButtonHeld();
std::uint32_t DoubleClickTime();
// Remembers Num Lock, switches it on with AutoNumLockOn, clears the
// modifiers.
void SaveNumLock();

// ---- keys
// The key code of a key press (named keys 256 to 272, F1 to F20 300 to
// 319, else the layout's character), or 0. Shift, Control and Alt set their
// state and give 0.
std::int32_t TranslateKey(const platform::KeyPress& key);
// Wheel notches of a wheel delta (120 a notch), rounded half away from zero.
std::int32_t WheelAmount(std::int32_t delta);
// Whether the key of that code is held down now.
bool IsKeyDown(std::int32_t code);
bool KeyTableBit(std::int32_t scanCode);

// ---- cursors
// Every form is made from the skin's mouse-form picture when first shown,
// and again after the skin changed it.
std::int32_t LoadMouseForms();
void FreeMouseForms();
// Indices outside 0 to 14 are ignored.
void SetMouseForm(std::int32_t index);
// Puts the pointer at client (y, x) as the program sees it and asks the
// system to move it there; false when the system would not.
bool SetMousePosition(std::int32_t y, std::int32_t x);
// The ARGB pixels of a form's cursor (16 x 16 for the skin's forms), for
// tests; false for a form without a picture.
bool MouseFormCursorPixels(std::int32_t index, std::array<std::uint32_t, 256>& pixels);

// ---- screen transfer
// Copies a rectangle of the canvas to the window, the canvas lying at
// (dy, dx) of the client area; in strips under the SmoothGrafixTransfers
// byte budget when it is set.
void UpdateScreenRect(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                      std::int32_t width, std::int32_t dy, std::int32_t dx);
// One transfer of the rectangle, converting the canvas's pixels.
void BlitToWindow(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                  std::int32_t width, std::int32_t dy, std::int32_t dx);
// Rows per strip for a rectangle of that width: 0 for one transfer (the
// setting 0), else the setting's byte budget over the row's bytes, at least 4.
std::int32_t TransferStripRows(std::int32_t smoothSetting, std::int32_t width, std::int32_t bytesPerPixel);
// Transfers made since the last reset (tests count strips with it).
std::int32_t WindowTransferCount();
void ResetWindowTransferCount();

// ---- the 8-bit palette
struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool noCollapse = false;
};
// The logical palette from the display's twenty reserved colours (its
// entries 0 to 9 and 246 to 255).
std::array<PaletteEntry, 256> BuildLogicalPalette(const std::array<PaletteEntry, 20>& reserved);
// The twenty colours a palette display reserves for itself.
const std::array<PaletteEntry, 20>& ReservedDisplayColours();
// The colour words of the logical palette, copied into the palette of the
// 8-bit canvases.
void CopyPaletteTable();

// Offers the window to the start-up, the input code and the frames.
void MainWindowForStartUp(StartUpSeams& seams);

}  // namespace velto
