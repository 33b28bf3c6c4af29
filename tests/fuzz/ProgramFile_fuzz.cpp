// Program files over arbitrary bytes, read into one project that is cleared
// now and then so the slots never run out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilesFuzzSupport.h"
#include "FuzzTarget.h"
#include "files/audio/SoundFiles.h"
#include "model/objects/Program.h"

VELTO_FUZZ_TARGET(ProgramFile) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size > (4u << 20)) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  velto::LoadProgramImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  static int loads = 0;
  if (++loads % 64 == 0) velto::NewProject(0);
  return 0;
}
