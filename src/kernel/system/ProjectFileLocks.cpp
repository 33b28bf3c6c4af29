#include "kernel/system/ProjectFileLocks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kernel/files/PathHost.h"
#include "platform/files/HostFiles.h"
#include "platform/system/InstanceLock.h"

namespace velto {
namespace {

// What a file looked like: a save replaces it, so a later save or change
// gives it another time of change (or size).
struct FileLook {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileLook&) const = default;
};

std::optional<FileLook> LookOf(const std::string& hostPath) {
  const std::optional<platform::HostEntry> entry = platform::HostLookUp(hostPath);
  if (!entry) return std::nullopt;
  return FileLook{entry->size, entry->modifiedNs};
}

struct HeldFile {
  std::string lockPath;  // empty while nothing is held
  std::unique_ptr<platform::InstanceLock> lock = std::make_unique<platform::InstanceLock>();
};

struct ProjectFileLocks {
  HeldFile held;      // the current project's file
  HeldFile reserved;  // the target of the save under way
  // A file opened while another instance held it, as it was then.
  std::string borrowedLockPath;
  std::optional<FileLook> borrowedLook;
};

ProjectFileLocks& Locks() {
  static ProjectFileLocks locks;
  return locks;
}

void LetGo(HeldFile& file) {
  if (file.lockPath.empty()) return;
  file.lock->Release();
  file.lockPath.clear();
}

bool Take(HeldFile& file, const std::string& lockPath) {
  LetGo(file);
  if (!file.lock->Acquire(lockPath)) return false;
  file.lockPath = lockPath;
  return true;
}

}  // namespace

ProjectFileUse HoldOpenedProjectFile(const char* path) {
  ProjectFileLocks& locks = Locks();
  const std::string hostPath = ToOsPath(path);
  locks.borrowedLockPath.clear();
  if (hostPath.empty()) return ProjectFileUse::Ours;  // no file the system knows
  const std::string lockPath = platform::InstanceLock::ProjectFilePath(hostPath);
  if (lockPath == locks.held.lockPath || Take(locks.held, lockPath)) return ProjectFileUse::Ours;
  locks.borrowedLockPath = lockPath;
  locks.borrowedLook = LookOf(hostPath);
  return ProjectFileUse::OpenElsewhere;
}

ProjectFileUse ReserveProjectFileForSave(const char* path) {
  ProjectFileLocks& locks = Locks();
  LetGo(locks.reserved);
  const std::string hostPath = ToOsPath(path);
  if (hostPath.empty()) return ProjectFileUse::Ours;  // the save itself will say why it cannot write there
  const std::string lockPath = platform::InstanceLock::ProjectFilePath(hostPath);
  if (lockPath == locks.held.lockPath) return ProjectFileUse::Ours;
  if (!Take(locks.reserved, lockPath)) return ProjectFileUse::OpenElsewhere;
  // The other instance has let go of the file: what it saved last must not
  // be overwritten by the older work of this one.
  if (lockPath == locks.borrowedLockPath && LookOf(hostPath) != locks.borrowedLook) {
    LetGo(locks.reserved);
    return ProjectFileUse::SavedElsewhere;
  }
  return ProjectFileUse::Ours;
}

void EndProjectFileSave(bool written) {
  ProjectFileLocks& locks = Locks();
  if (!written) {
    LetGo(locks.reserved);
    return;
  }
  locks.borrowedLockPath.clear();
  if (locks.reserved.lockPath.empty()) return;  // the file held already
  LetGo(locks.held);
  std::swap(locks.held, locks.reserved);
}

void LetGoOfProjectFile() {
  ProjectFileLocks& locks = Locks();
  LetGo(locks.held);
  LetGo(locks.reserved);
  locks.borrowedLockPath.clear();
}

}  // namespace velto
