// The MIDI players file over arbitrary bytes: at most 128 records, every
// field bounded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilesFuzzSupport.h"
#include "FuzzTarget.h"
#include "files/audio/SoundFiles.h"

// Each input is parsed as a players image, then every slot of the shared table is read back,
// trapping on a port outside -7..7 or a channel above 15.
VELTO_FUZZ_TARGET(MidiPlayersFile) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size > (1u << 20)) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  IgnoreOutcome(velto::ReadMidiPlayersImage(bytes.data(), static_cast<std::uint32_t>(bytes.size())), "hostile input may fail; only a crash or a leak is a finding");
  // The check also runs after a refused image, so a read that fails midway must still leave the
  // whole table in range.
  for (int i = 0; i < velto::kMidiPlayerCount; ++i) {
    const velto::MidiPlayer* player = velto::MidiPlayerAt(i);
    if (player->outputPort <= -8 || player->outputPort >= 8 || player->outputChannel > 15) __builtin_trap();
  }
  return 0;
}
