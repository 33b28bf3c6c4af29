#pragma once
// Inside the shell: the codes DoUserFunc runs that have no row (no menu
// entry, no name).
#include <array>

#include "shell/UserFunctions.h"

namespace velto {

inline constexpr int kHiddenUserFuncCount = 6;
extern const std::array<FourCC, kHiddenUserFuncCount> kHiddenUserFuncs;

// Group indexes by name, for the dispatcher's group rules.
inline constexpr int kSequenceGroup = 1;

// The shell's own actions, installed into the dispatcher.
void InstallShellUserFuncActions();

}  // namespace velto
