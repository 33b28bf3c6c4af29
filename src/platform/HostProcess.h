#pragma once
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

// The first executable file called `name` in the absolute folders of
// `searchPath` (a colon-separated list; the PATH environment variable when
// not given). Relative entries, which would depend on the current folder, are
// skipped.
std::optional<std::string> FindProgramOnPath(const std::string& name,
                                             const std::optional<std::string>& searchPath = std::nullopt);

}  // namespace velto::platform
