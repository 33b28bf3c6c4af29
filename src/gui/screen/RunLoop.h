#pragma once
// The run loop of the GUI thread. The main loop runs it without a frame
// until no top-level object is open; every modal dialog, pop-up and menu
// runs it again, nested, for its own frame. One pass brings the screen up to
// date, pumps the window and the MIDI input, takes one queued event and
// delivers it, or, with nothing queued, sends the timed HOLD and POLL.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Frame;

// Modes of a run: HARD modal; GRAY modal with the other frames always
// greyed; FAST ends at the first event left unhandled and puts it back; any
// other value (SLOW, SOFT ...) ends at the first event left unhandled.
using RunMode = FourCC;
inline constexpr RunMode kRunHard = MakeCode("HARD");
inline constexpr RunMode kRunGray = MakeCode("GRAY");
inline constexpr RunMode kRunFast = MakeCode("FAST");
inline constexpr RunMode kRunSlow = MakeCode("SLOW");

// Developer click modes (Ctrl+Alt+F4 menu).
inline constexpr FourCC kDeveloperEditLayouts = MakeCode("EDLO");
inline constexpr FourCC kDeveloperSaveFrames = MakeCode("SFBM");
extern FourCC DeveloperClickMode;

// Timing of the loop, in ms.
inline constexpr std::uint32_t kPollInterval = 50;
inline constexpr std::uint32_t kHoldDelay = 750;
// A new deepest stack reaching this many bytes warns once a run.
inline constexpr std::ptrdiff_t kStackWarningDepth = 150000;

void RunFrame(Frame* frame, RunMode mode);

// The main loop: runs without a frame while a top-level object is open. A
// key or system event that the focus did not use (or that came with no
// focus) goes to `leftOver`, the program's global keys; null drops it.
using LeftOverHandler = std::int32_t (*)();
void RunMainPasses(LeftOverHandler leftOver);

// Finds the object under the remembered cursor, sends LEAV and ENTR when it
// changed and restarts the HOLD wait.
void TrackHover();

// Forgets the loop's times, the deepest stack and the developer mode.
void ResetRunLoopState();

}  // namespace velto
