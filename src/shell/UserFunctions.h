#pragma once
// The user functions: every command a menu, a button, the control panel or a
// key can start is a row of one program-wide table with a name, its FastKey
// state and a four-character code. DoUserFunc runs a command by its code; it
// is the one entry for all of them and may be re-entered by the commands.
#include <cstdint>
#include <span>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

struct Composition;

struct UserFunc {
  const char* name = nullptr;   // "#" marks a separator row
  std::uint32_t fastKeyState = 0;  // Shift 0x8000, Control 0x4000, Alt 0x2000, fourth 0x1000, key index
  FourCC code = 0;              // 0 in separator rows
  std::int32_t value = 0;
};

inline constexpr int kUserFuncGroupCount = 9;
struct UserFuncGroup {
  const char* name;
  std::span<UserFunc> rows;  // the menu order, without the closing empty row
};
// The nine groups: Sound, Sequence, Composition, PlayRoom, System, Tools,
// Help, Control, Edit.
std::span<const UserFuncGroup> UserFuncGroups();

// The row of `code`, or null; `group` gets its group index and `reserved` 0.
const UserFunc* FindUserFunc(FourCC code, int* group = nullptr, int* reserved = nullptr);
// The row of `code` for the FastKeys, which set its state; null without one.
UserFunc* FindUserFuncRow(FourCC code);
const char* UserFuncName(FourCC code);       // null without a row
const char* UserFuncGroupName(FourCC code);  // null without a row
inline constexpr int kUserFuncPathSize = 256;
// "group->name", or "?->?" without a row.
void UserFuncPath(FourCC code, char (&buffer)[kUserFuncPathSize]);
// With `path` the path of the last code, else its row name or "?".
const char* CurrentUserFuncTitle(bool path);
void ClearFastKeyStates();

// The code of the latest DoUserFunc call, kept after it returns.
FourCC LastUserFuncCode();
// The composition the Sequence commands work on, set before each of them.
extern Composition* FunctionComposition;

// Runs the command: Done when an action ran; Failed when the code has no
// action, the Sequence group found no composition, or the calls nest deeper
// than 16 ("DoUserFunc goes deep ...", nothing runs).
Outcome DoUserFunc(FourCC code);
// DoUserFunc for a caller with nothing to add to a failure: a missing
// composition and too deep a nesting are told to the user by the run itself.
inline void RunUserFunc(FourCC code) {
  IgnoreOutcome(DoUserFunc(code), "it tells the user when no composition is open or the calls nest too deep");
}
inline constexpr int kMaxUserFuncDepth = 16;
std::int32_t UserFuncDepth();

// What a code does. Each action receives its own code, so one routine can
// serve a family of codes (the positions, the mute groups). The libraries
// above the shell install the actions of the commands they own.
using UserFuncAction = void (*)(FourCC code);
// False when the code has no action slot (neither a row nor a hidden command).
bool SetUserFuncAction(FourCC code, UserFuncAction action);
UserFuncAction UserFuncActionOf(FourCC code);
struct SoundObjectSeams;
// The object model runs commands and makes a new composition current
// through these.
void UserFunctionsForSoundObjects(SoundObjectSeams& seams);

// Back to the shell's own actions; the other commands do nothing (tests).
void ResetUserFuncActions();

}  // namespace velto
