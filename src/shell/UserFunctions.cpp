/*
 * Finds commands by their code and runs the action stored for them. Names and shortcut states live
 * in the group table, while actions sit in a separate slot list, built on first use from the rows
 * and the hidden codes. DoUserFunc counts the nesting, logs and remembers the code, picks the
 * composition for Sequence commands and then calls the action, which may come back into
 * DoUserFunc. The last code and FunctionComposition are not restored after such an inner call, so
 * the outer action finds what the inner one left.
 */
#include "shell/UserFunctions.h"

#include <cstring>
#include <vector>

#include "kernel/text/Format.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "shell/UserFunctionTable.h"

namespace velto {

Composition* FunctionComposition = nullptr;

namespace {

FourCC lastCode = 0;
std::int32_t depth = 0;
char titleBuffer[kUserFuncPathSize] = {};

struct ActionSlot {
  FourCC code;
  // Null until an action is installed; DoUserFunc then returns Failed.
  UserFuncAction action;
};

// One slot for every row's code and every hidden code.
std::vector<ActionSlot> MakeSlots() {
  std::vector<ActionSlot> slots;
  for (const UserFuncGroup& group : UserFuncGroups()) {
    for (const UserFunc& row : group.rows) {
      if (row.code != 0) slots.push_back({row.code, nullptr});
    }
  }
  for (FourCC code : kHiddenUserFuncs) slots.push_back({code, nullptr});
  return slots;
}

std::vector<ActionSlot>& Slots() {
  static std::vector<ActionSlot> slots = [] {
    std::vector<ActionSlot> made = MakeSlots();
    return made;
  }();
  static bool installed = false;
  if (!installed) {
    // Set before installing, because an installer that calls SetUserFuncAction comes back into
    // Slots and would otherwise recurse without end.
    installed = true;
    InstallShellUserFuncActions();
  }
  return slots;
}

// The list does not grow once built, so the returned pointer stays valid.
ActionSlot* FindSlot(FourCC code) {
  if (code == 0) return nullptr;
  for (ActionSlot& slot : Slots()) {
    if (slot.code == code) return &slot;
  }
  return nullptr;
}

int GroupIndexOfPrefix(FourCC code) {
  static constexpr const char* kPrefixes[kUserFuncGroupCount] = {"SD", "SQ", "AR", "PL", "YS",
                                                                 "XT", "HE", "CT", "ED"};
  // The upper two characters name the group: a code starting with SQ has 0x5351 here and matches
  // entry 1. The prefixes must stay in the order of the group table.
  const auto prefix = static_cast<std::uint16_t>(code >> 16);
  for (int i = 0; i < kUserFuncGroupCount; ++i) {
    const auto wanted = static_cast<std::uint16_t>(static_cast<unsigned char>(kPrefixes[i][0]) << 8 |
                                                   static_cast<unsigned char>(kPrefixes[i][1]));
    if (wanted == prefix) return i;
  }
  return -1;
}

// The Sequence commands work on the keyboard map when the current part lies
// in it, else on the current composition.
bool ChooseFunctionComposition() {
  const Part* part = CurrentPart();
  Project* project = CurrentProject();
  if (part != nullptr && part->composition != nullptr && part->composition->type == 'K' && project != nullptr) {
    // This points into the project itself, so it is valid only while that project exists.
    FunctionComposition = &project->keyMap;
    return true;
  }
  FunctionComposition = CurrentComposition();
  if (FunctionComposition != nullptr) return true;
  CommonMessage(kNoCurrentComposition);
  return false;
}

void LogCall(FourCC code) {
  if (!LogIsRunning()) return;
  int group = -1;
  const UserFunc* row = FindUserFunc(code, &group);
  if (row != nullptr) {
    Log(0, 0, "DoUserFunc %s->%s", UserFuncGroups()[static_cast<std::size_t>(group)].name, row->name);
  } else {
    Log(0, 0, "DoUserFunc code '%L'", code);
  }
}

// Keeps the depth right on every way out of a call.
class DepthGuard {
 public:
  DepthGuard() { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

const UserFunc* FindUserFunc(FourCC code, int* group, int* reserved) {
  const int index = GroupIndexOfPrefix(code);
  if (index < 0) return nullptr;
  // Only the group of the prefix is searched, so a row filed under another group is not found. On
  // failure both outputs stay untouched.
  for (const UserFunc& row : UserFuncGroups()[static_cast<std::size_t>(index)].rows) {
    if (row.code != code) continue;
    if (group != nullptr) *group = index;
    if (reserved != nullptr) *reserved = 0;
    return &row;
  }
  return nullptr;
}

const char* UserFuncName(FourCC code) {
  const UserFunc* row = FindUserFunc(code);
  return row != nullptr ? row->name : nullptr;
}

const char* UserFuncGroupName(FourCC code) {
  int group = -1;
  if (FindUserFunc(code, &group) == nullptr) return nullptr;
  return UserFuncGroups()[static_cast<std::size_t>(group)].name;
}

void UserFuncPath(FourCC code, char (&buffer)[kUserFuncPathSize]) {
  const char* group = UserFuncGroupName(code);
  const char* name = UserFuncName(code);
  if (group == nullptr || name == nullptr) {
    Format("?->?", buffer);
    return;
  }
  Format("%s->%s", buffer, group, name);
}

const char* CurrentUserFuncTitle(bool path) {
  if (path) {
    UserFuncPath(lastCode, titleBuffer);
    // The buffer is shared, so the next call with a path overwrites the text returned here.
    return titleBuffer;
  }
  const char* name = UserFuncName(lastCode);
  return name != nullptr ? name : "?";
}

UserFunc* FindUserFuncRow(FourCC code) {
  int group = 0;
  const UserFunc* found = FindUserFunc(code, &group);
  if (found == nullptr) return nullptr;
  const std::span<UserFunc> rows = UserFuncGroups()[static_cast<std::size_t>(group)].rows;
  // The distance from the start of the span gives the index, which leads to the writable row
  // without casting const away.
  return &rows[static_cast<std::size_t>(found - rows.data())];
}

void ClearFastKeyStates() {
  for (const UserFuncGroup& group : UserFuncGroups()) {
    for (UserFunc& row : group.rows) row.fastKeyState = 0;
  }
}

FourCC LastUserFuncCode() { return lastCode; }
std::int32_t UserFuncDepth() { return depth; }

Outcome DoUserFunc(FourCC code) {
  const DepthGuard guard;
  // The guard has already counted this call, so 16 nested calls run and the 17th is refused,
  // leaving the last code as it was.
  if (depth > kMaxUserFuncDepth) {
    Message("DoUserFunc goes deep ...");
    return Outcome::Failed;  // refused: nothing ran
  }
  LogCall(code);
  // Set before the action so that it can ask for its own title; a call that fails further down is
  // remembered too.
  lastCode = code;
  // This comes before the slot look-up, so a Sequence command without an action still changes
  // FunctionComposition.
  if (GroupIndexOfPrefix(code) == kSequenceGroup && !ChooseFunctionComposition()) return Outcome::Failed;
  const ActionSlot* slot = FindSlot(code);
  if (slot == nullptr || slot->action == nullptr) return Outcome::Failed;
  slot->action(code);
  return Outcome::Done;
}

bool SetUserFuncAction(FourCC code, UserFuncAction action) {
  ActionSlot* slot = FindSlot(code);
  if (slot == nullptr) return false;
  // A null action is accepted and makes the code fail again.
  slot->action = action;
  return true;
}

UserFuncAction UserFuncActionOf(FourCC code) {
  const ActionSlot* slot = FindSlot(code);
  return slot != nullptr ? slot->action : nullptr;
}

void ResetUserFuncActions() {
  // Everything is cleared first because the installer sets only the shell's own actions and would
  // leave the others in place.
  for (ActionSlot& slot : Slots()) slot.action = nullptr;
  InstallShellUserFuncActions();
}

}  // namespace velto
