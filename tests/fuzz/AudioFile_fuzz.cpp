// WAVE and AIFF files over arbitrary bytes: the input's first byte picks the
// reader (even WAVE, odd AIFF), the rest is the file. Every load must stay
// inside the file and the wave it makes; a wave that loads is deleted again.
#include <cstddef>
#include <cstdint>

#include "FilesFuzzSupport.h"
#include "FuzzDiskFile.h"
#include "FuzzTarget.h"
#include "files/audio/AudioFiles.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"

VELTO_FUZZ_TARGET(AudioFile) {
  static const bool ready = velto::fuzz::SetUpReaders();
  (void)ready;
  velto::fuzz::CancelEveryFileChooser();
  if (size < 1 || size > (1u << 20)) return 0;
  const char* name = (data[0] & 1) != 0 ? "input.aif" : "input.wav";
  const std::string path = velto::fuzz::DiskFolder::The().Put(name, data + 1, size - 1);
  velto::Wave* wave = velto::LoadAudioFile(velto::CurrentProject(), path.c_str(), "fuzz", true);
  if (wave != nullptr) {
    const std::int32_t frames = velto::WaveFrameCount(wave);
    for (int k = 0; k < velto::kWaveLocatorCount; ++k) {
      const std::int32_t frame = wave->locators[k].frame;
      if (frame != -1 && (frame < 0 || frame > frames)) __builtin_trap();
    }
    velto::DeleteWave(wave);
  }
  return 0;
}
