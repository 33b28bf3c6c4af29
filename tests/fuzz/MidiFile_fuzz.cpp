// Standard MIDI Files over arbitrary bytes, imported into one project that
// is started afresh now and then so memory never runs out for good.
#include <cstddef>
#include <cstdint>

#include "FilesFuzzSupport.h"
#include "FuzzDiskFile.h"
#include "FuzzTarget.h"
#include "files/midi/MidiFiles.h"
#include "model/objects/Project.h"

VELTO_FUZZ_TARGET(MidiFile) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size > (1u << 20)) return 0;
  const std::string path = velto::fuzz::DiskFolder::The().Put("input.mid", data, size);
  velto::fuzz::ImportNowAndThenAfresh(path.c_str());
  return 0;
}
