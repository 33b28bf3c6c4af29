#pragma once
// Which of the user's running instances this one is. The first holds the
// instance lock; an instance the user starts beside it anyway takes a
// numbered lock of its own. Files the program writes by itself (the
// auto-save and error projects) carry the number, so two instances never
// overwrite each other's work.
#include <string>

namespace velto {

namespace platform {
class InstanceLock;
}

inline constexpr int kFirstInstance = 1;
inline constexpr int kMostInstances = 99;

// 1 for the first instance (and whenever no start has said otherwise), 2 and
// up for later ones, 0 for an instance that could take no lock of its own.
int InstanceNumber();
void SetInstanceNumber(int number);

// The lock file of instance `number`: the instance lock itself for 1.
std::string InstanceLockPath(int number);
// True when some running process holds the lock of instance `number`.
bool InstanceRuns(int number);
// Takes the first free numbered lock of a later instance into `lock`; its
// number, or 0 when none could be taken.
int AcquireLaterInstanceLock(platform::InstanceLock& lock);

}  // namespace velto
