#pragma once
#include <string>

namespace velto::platform {

// A per-user lock that tells whether another instance of the program runs,
// or which of them has a project file open. It is a file held with flock, so
// the system releases it when a program dies.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when no other process holds the lock.
  static bool IsFree(const std::string& path);
  // Takes the lock; false when the file cannot be made or another holds it.
  bool Acquire(const std::string& path);
  // Gives the lock back and removes the file; false when that fails.
  bool Release();
  bool IsHeld() const { return fd_ >= 0; }

  // The lock file of this user: $XDG_RUNTIME_DIR, else the temporary folder.
  static std::string DefaultPath();
  // The lock file, beside the default one, of the project file at
  // `hostPath`: the same for every name that leads to that file (relative,
  // through links, or not yet made).
  static std::string ProjectFilePath(const std::string& hostPath);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace velto::platform
