// The back-ends by driver type, and the tick's poll of the started devices.
#include <array>

#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"

namespace velto {
namespace {

// The driver types' back-ends as now in place: JACK, SDL, ALSA; null is the
// type's own.
std::array<AudioBackEnd*, kDriverTypeCount>& Replaced() {
  static std::array<AudioBackEnd*, kDriverTypeCount> replaced{};
  return replaced;
}

AudioBackEnd& OwnBackEnd(std::int32_t driverType) {
  switch (driverType) {
    case kDriverJack: return JackBackEnd();
    case kDriverSdl: return SdlBackEnd();
    default: return AlsaBackEnd();
  }
}

}  // namespace

AudioBackEnd* AudioBackEndOf(std::int32_t driverType) {
  if (!IsKnownDriverType(driverType)) return nullptr;
  AudioBackEnd* replaced = Replaced()[static_cast<std::size_t>(driverType)];
  return replaced != nullptr ? replaced : &OwnBackEnd(driverType);
}

void ReplaceAudioBackEnd(std::int32_t driverType, AudioBackEnd* backEnd) {
  if (IsKnownDriverType(driverType)) Replaced()[static_cast<std::size_t>(driverType)] = backEnd;
}

std::vector<std::string> GetOutputChannelNames() {
  const AudioBackEnd* backEnd = AudioBackEndOf(AudioOutputDevice().settings.driverType);
  return backEnd != nullptr ? backEnd->ChannelNames() : std::vector<std::string>{};
}

bool AudioBackEndsNeedPolls() {
  for (const AudioDevice* device : {&AudioOutputDevice(), &AudioInputDevice()}) {
    const AudioBackEnd* const backEnd = device->BackEnd();
    if (device->IsDeviceStarted() && backEnd != nullptr && backEnd->NeedsPolls(*device)) return true;
  }
  return false;
}

void PollAudioBackEnds() {
  for (AudioDevice* device : {&AudioOutputDevice(), &AudioInputDevice()}) {
    // The back-end the device opened with.
    AudioBackEnd* const backEnd = device->BackEnd();
    if (device->IsDeviceStarted() && backEnd != nullptr) backEnd->Poll(*device);
  }
}

}  // namespace velto
