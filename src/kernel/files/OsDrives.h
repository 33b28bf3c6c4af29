#pragma once
#include <cstdint>

namespace velto {

// The "drives" the file chooser offers: the file-system root, the home folder
// and mounted media. Each name entry (at names + index × width) is the
// drive's folder as a program path; each kind entry is "Fixed Disk",
// "Removable", "CD-ROM", ... followed by a blank and the volume name in
// double quotes when there is one, shortened to fit the width. A drive whose
// folder does not fit the width is left out. Returns the number listed, at
// most `maximum`.
std::int32_t ListDrives(char* names, char* kinds, std::int32_t maximum, std::int32_t width);

}  // namespace velto
