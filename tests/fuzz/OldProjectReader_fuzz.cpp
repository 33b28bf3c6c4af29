// The reader of the old project layout over arbitrary bytes after its header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilesFuzzSupport.h"
#include "FuzzTarget.h"
#include "files/projects/ProjectFiles.h"

VELTO_FUZZ_TARGET(OldProjectReader) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size > (4u << 20)) return 0;
  std::vector<std::uint8_t> bytes = {'V', 'L', 'T', '!', 0x47};
  bytes.insert(bytes.end(), data, data + size);
  if (velto::Project* project = velto::ReadProjectImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
    velto::DeleteProject(project);
  }
  return 0;
}
