/*
 * Holds this process's instance number and maps numbers to lock files, which are then probed or
 * acquired. Taking a later lock does not change the number; that needs a separate
 * SetInstanceNumber call.
 */
#include "kernel/system/Instances.h"

#include "platform/system/InstanceLock.h"

namespace velto {
namespace {

int& CurrentInstanceNumber() {
  static int number = kFirstInstance;
  return number;
}

}  // namespace

int InstanceNumber() { return CurrentInstanceNumber(); }

void SetInstanceNumber(int number) { CurrentInstanceNumber() = number; }

std::string InstanceLockPath(int number) {
  std::string path = platform::InstanceLock::DefaultPath();
  // Number 3 gives the default path followed by ".3".
  if (number != kFirstInstance) {
    path += '.';
    path += std::to_string(number);
  }
  return path;
}

bool InstanceRuns(int number) { return !platform::InstanceLock::IsFree(InstanceLockPath(number)); }

int AcquireLaterInstanceLock(platform::InstanceLock& lock) {
  for (int number = kFirstInstance + 1; number <= kMostInstances; ++number) {
    if (lock.Acquire(InstanceLockPath(number))) return number;
  }
  return 0;
}

}  // namespace velto
