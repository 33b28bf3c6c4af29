#include "shell/run/WorkKeeper.h"

#include <optional>

#include "files/projects/ProjectFiles.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"

namespace velto {
namespace {

std::optional<std::uint32_t>& LastTurn() {
  static std::optional<std::uint32_t> last;
  return last;
}

}  // namespace

void KeepWorkFromTimeToTime(std::uint32_t now) {
  std::optional<std::uint32_t>& last = LastTurn();
  if (!last) {
    last = now;
    return;
  }
  if (now - *last < kKeepWorkEveryMs) return;
  last = now;
  IgnoreOutcome(KeepWorkInAutoSave(), "a failed turn is tried again at the next; the user's own save tells why");
}

void ResetWorkKeeper() { LastTurn().reset(); }

std::string RunJournalPath() {
  char path[256];
  AutoSaveFilePath(path);
  SetExtension(path, "Run");
  return ToOsPath(path);
}

}  // namespace velto
