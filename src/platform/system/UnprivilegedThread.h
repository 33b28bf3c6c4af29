#pragma once
#include <functional>

namespace velto::platform {

// Runs `work` on a thread of its own that has given up what lets a privileged
// user (root) pass over file permissions and scheduling limits, with no
// allowance for real-time scheduling meanwhile, so the caller sees what an
// ordinary user would see. Meant for tests: the program never drops rights.
// False, and `work` not run, when the thread could not give them up.
bool RunUnprivileged(const std::function<void()>& work);

}  // namespace velto::platform
