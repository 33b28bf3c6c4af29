#pragma once
// VST preset files: one program (".fxp": "FxCk" values or an "FPCh" chunk)
// or a whole bank (".fxb": "FxBk" programs or an "FBCh" chunk), big-endian,
// interchangeable with other hosts. Read both as files of their own and from
// inside project files, at the file's current position.
#include <cstdint>

#include "plugins/vst/VstInterface.h"

namespace velto {

class FileObject;

// Writes the current program (`program` true) or the bank. An open file is
// written at its position and left open; a closed one is created (asking
// before it replaces a file) and closed, so a failed write keeps the old one.
// -1 done, 0 failed.
std::int32_t WritePresetFile(vst::AEffect* effect, FileObject& file, bool program);
// Reads a preset of this plug-in into it. A preset of another plug-in, of
// another format version or with a damaged header is refused with nothing
// applied; a damaged body leaves what came before it applied. Every count
// and size is bounded by the bytes the file holds. -1 done, 0 failed.
std::int32_t ReadPresetFile(vst::AEffect* effect, FileObject& file);

}  // namespace velto
