// The project reader over arbitrary bytes: every count, size, index and
// reference is bounded, bad data gives no project and nothing half-read stays;
// what the reader lets through never fails the object check afterwards (the
// user would see an internal error instead of the damaged file's name).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilesFuzzSupport.h"
#include "FuzzTarget.h"
#include "files/projects/ProjectFiles.h"
#include "model/objects/Reorganise.h"

VELTO_FUZZ_TARGET(ProjectReader) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size > (4u << 20)) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (velto::Project* project = velto::ReadProjectImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
    velto::DeleteProject(project);
  }
  if (velto::LastObjectCheckFault() != 0) __builtin_trap();
  return 0;
}
