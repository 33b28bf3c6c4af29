#pragma once
// The commands of the shell itself: the clipboard commands, quitting, and
// the handler for the keys no window used.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

inline constexpr FourCC kClipboardEvent = MakeCode("CLBD");
inline constexpr FourCC kClipboardCut = MakeCode("CUT");
inline constexpr FourCC kClipboardCopy = MakeCode("COPY");
inline constexpr FourCC kClipboardPaste = MakeCode("PAST");

// Gives the hosted editor that holds the focus a CLBD event of the sub-kind;
// nothing without such an editor.
void SendClipboardCommand(FourCC subKind);
void CutCommand();
void CopyCommand();
void PasteCommand();

// Mode 63 asks "Quitting ..." first, unless the project is unchanged since
// it was opened or saved; any other non-zero mode quits; 0 does nothing. Quitting closes every window, which ends the main loop.
inline constexpr std::int32_t kQuitAsking = 63;
inline constexpr std::int32_t kQuitNow = -1;
void QuitProgram(std::int32_t mode);
// The quit a stop signal (SIGTERM, SIGINT) asks for: nothing is asked, the
// current project is saved to the auto-save file first.
void QuitForStopSignal();
// The current project saved to the auto-save file without a question; the
// run then counts as irregular, so that the next start offers it back. False
// before the main loop ran (no work of this run yet), when there was no
// project or the save failed.
bool KeepWorkUnasked();

// The developer menu that Control+F10 and F12 open (none until installed).
using DeveloperMenu = void (*)();
void SetDeveloperMenu(DeveloperMenu menu);

// Works on the current input event: -1 when it used it, 0 when not. QUIT
// quits asking, or through QuitForStopSignal when a stop signal sent it.
std::int32_t HandleGlobalKey();
inline constexpr std::int32_t kUndoKey = 267;
inline constexpr std::int32_t kF1Key = 300;
inline constexpr std::int32_t kF10Key = 309;
inline constexpr std::int32_t kF12Key = 311;

}  // namespace velto
