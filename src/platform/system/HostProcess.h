#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::platform {

// Starts `program` (an absolute path) with `arguments` as its argument vector,
// in `workingFolder` (empty: the current folder). Nothing goes through a
// shell: every argument arrives as given. The program is not waited for; it
// is reaped in the background when it ends. 0, or the system's error number
// (also when the program could not be executed).
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder);

// StartProgram for a program that ends at once when it cannot do its work
// (an opener without a program to open with): waits up to `watchMs` for it.
// Ended within that time, its failing status (its exit status, or 128 and
// the signal; 0 when it ended well); still running, 0, and it is reaped in
// the background. The system's error number when it could not be started.
int StartProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingFolder, int watchMs);

// How a watched program that was still running when its watch ended ends
// later (a desktop's opener may take seconds to find that nothing can open
// the address): kStillRunning until it ends, then its failing status as
// StartProgramWatched gives it. Shared with the thread that reaps it.
inline constexpr int kStillRunning = -1;
using LaterEnd = std::shared_ptr<std::atomic<int>>;
// StartProgramWatched that, when the program is still running after the
// watch, fills `later` with how it ends.
int StartProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingFolder, int watchMs, LaterEnd& later);

// The first executable file called `name` in the absolute folders of
// `searchPath` (a colon-separated list; the PATH environment variable when
// not given). Relative entries, which would depend on the current folder, are
// skipped.
std::optional<std::string> FindProgramOnPath(const std::string& name,
                                             const std::optional<std::string>& searchPath = std::nullopt);

}  // namespace velto::platform
