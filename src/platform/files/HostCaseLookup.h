#pragma once
#include <string>

namespace velto::platform {

// Names of the program's own files come from a system that ignores case.
// Returns `hostPath` as given when it exists; otherwise every missing step is
// replaced by an entry of its folder that differs from it only in the case of
// ASCII letters, as far as one exists. The rest of the path stays as given.
std::string ResolveCaseInsensitive(const std::string& hostPath);

}  // namespace velto::platform
