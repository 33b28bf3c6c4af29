#pragma once
#include <string>

namespace velto::platform {

// Names of the program's own files come from a system that ignores case.
// Returns `hostPath` as given when it exists; otherwise every missing step is
// replaced by an entry of its folder that differs from it only in the case of
// ASCII letters, as far as one exists. The rest of the path stays as given.
std::string ResolveCaseInsensitive(const std::string& hostPath);
// The same answer for a path that was just looked up or opened as written and
// not found: the path is not looked up again (the start asks for dozens of
// skin files a skin may leave out, each of them a walk of a long path).
std::string ResolveCaseInsensitiveAfterMiss(const std::string& hostPath);

}  // namespace velto::platform
