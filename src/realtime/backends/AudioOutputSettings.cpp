// The ten settings of the audio output and the device lists of the setup.
#include <algorithm>
#include <cstring>
#include <limits>

#include "kernel/settings/Settings.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"

namespace velto {

// Keeps the user's choice of audio output and record input in globals, which the settings table
// reads and writes by address. AudioOutputSettings gathers the output's globals into one value
// that a device can be opened with, and StoreAudioOutputSettings writes such a value back within
// limits. A reset also drops the remembered fallback, so the globals and that state start afresh
// together. The remaining functions serve the setup's lists: they append device names and turn a
// sample rate into a row and back.
std::int32_t AudioOutDriverType = kDriverJack;
std::int32_t AudioOutDeviceSysId = 0;
std::int32_t AudioOutDeviceIndex = 0;
// As a channel mask, -1 has all 32 bits set.
std::int32_t AudioInChannelFlags = -1;
std::int32_t AudioOutChannelFlags = -1;
std::int32_t AudioOutBufferCount = 4;
std::int32_t AudioOutBufferSize = 4096;
std::int32_t AudioOutModus = 0;
char AudioOutDeviceName[256] = {};
// Holds one notice, the last told; a different one overwrites it, and the earlier one can then be
// told again.
char AudioOutNoticeTold[256] = {};
std::int32_t RecordInDeviceIndex = 0;
std::int32_t RecordInSampleRate = 44100;
std::int32_t RecordInChannels = 0;
char RecordInDeviceName[256] = {};

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Copies at most `width` - 1 characters and always ends the text.
void CopyName(char* destination, std::size_t width, const char* source) {
  // The width must be at least 1, or width - 1 wraps round. A null source gives an empty text; a
  // 40-character name into 32 bytes keeps 31.
  const std::size_t length = source == nullptr ? 0 : strnlen(source, width - 1);
  if (length > 0) std::memcpy(destination, source, length);
  destination[length] = '\0';
}

}  // namespace

// Guards the arrays indexed by driver type. The settings may hold -1 or 3, which fail here, so
// such a choice finds no back-end.
bool IsKnownDriverType(std::int32_t type) { return type >= 0 && type < kDriverTypeCount; }

void RegisterAudioOutputSettings(SettingsTable& table) {
  // StoreAudioOutputSettings repeats the limits for type, index, buffer count and buffer size:
  // change them in both places.
  IgnoreOutcome(table.Add("AudioOutDriverType", 'L', &AudioOutDriverType, -1, 3), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutDeviceSysId", 'L', &AudioOutDeviceSysId, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutDeviceIndex", 'L', &AudioOutDeviceIndex, 0, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioInChannelFlags", 'L', &AudioInChannelFlags, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutChannelFlags", 'L', &AudioOutChannelFlags, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutBufferCount", 'L', &AudioOutBufferCount, 2, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutBufferSize", 'L', &AudioOutBufferSize, 0, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutModus", 'L', &AudioOutModus, kMin, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutDeviceName", 'S', AudioOutDeviceName, 0, 0), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutNoticeTold", 'S', AudioOutNoticeTold, 0, 0), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RecordInDeviceIndex", 'L', &RecordInDeviceIndex, 0, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RecordInSampleRate", 'L', &RecordInSampleRate, 8000, 192000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RecordInChannels", 'L', &RecordInChannels, 0, kMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RecordInDeviceName", 'S', RecordInDeviceName, 0, 0), kSettingTableFullIsTold);
}

void ResetAudioOutputSettings() {
  AudioOutDriverType = kDriverJack;
  AudioOutDeviceSysId = 0;
  AudioOutDeviceIndex = 0;
  AudioInChannelFlags = -1;
  AudioOutChannelFlags = -1;
  AudioOutBufferCount = 4;
  AudioOutBufferSize = 4096;
  AudioOutModus = 0;
  AudioOutDeviceName[0] = '\0';
  AudioOutNoticeTold[0] = '\0';
  RecordInDeviceIndex = 0;
  RecordInSampleRate = 44100;
  RecordInChannels = 0;
  RecordInDeviceName[0] = '\0';
  // Without this a choice that failed earlier in the run would still count as told, and its next
  // failure would pass in silence even with the notice text cleared.
  ForgetAudioOutputFallback();
}

// Returns a copy: a fallback may replace the device's own settings while the choice kept here
// stays as it was.
AudioDeviceSettings AudioOutputSettings() {
  AudioDeviceSettings settings;
  settings.driverType = AudioOutDriverType;
  settings.systemId = AudioOutDeviceSysId;
  settings.deviceIndex = AudioOutDeviceIndex;
  settings.sampleRate = AudioOutSampleRate;
  settings.inputChannels = AudioInChannelFlags;
  settings.outputChannels = AudioOutChannelFlags;
  settings.bufferCount = AudioOutBufferCount;
  settings.bufferSize = AudioOutBufferSize;
  settings.modus = AudioOutModus;
  CopyName(settings.name, sizeof settings.name, AudioOutDeviceName);
  return settings;
}

void StoreAudioOutputSettings(const AudioDeviceSettings& settings) {
  AudioOutDriverType = std::clamp(settings.driverType, -1, 3);
  AudioOutDeviceSysId = settings.systemId;
  AudioOutDeviceIndex = std::max(settings.deviceIndex, 0);
  AudioOutSampleRate = std::clamp(settings.sampleRate, 11025, 96000);
  AudioInChannelFlags = settings.inputChannels;
  AudioOutChannelFlags = settings.outputChannels;
  AudioOutBufferCount = std::max(settings.bufferCount, 2);
  AudioOutBufferSize = std::max(settings.bufferSize, 0);
  AudioOutModus = settings.modus;
  // The width is the source's 32 bytes, not the destination's 256, so the read stays within
  // settings.name even if it has no end mark.
  CopyName(AudioOutDeviceName, sizeof settings.name, settings.name);
}

// Falls back to 44100, then to row 0. With rates 22050, 44100 and 48000, a wanted 96000 gives row
// 1. An empty list also gives 0, which RateOfRow then answers with the rate passed to it.
std::int32_t RateRow(const std::vector<std::int32_t>& rates, std::int32_t rate) {
  for (const std::int32_t wanted : {rate, 44100}) {
    const auto found = std::find(rates.begin(), rates.end(), wanted);
    if (found != rates.end()) return static_cast<std::int32_t>(found - rates.begin());
  }
  return 0;
}

std::int32_t RateOfRow(const std::vector<std::int32_t>& rates, std::int32_t row, std::int32_t rate) {
  if (row < 0 || row >= static_cast<std::int32_t>(rates.size())) return rate;
  return rates[static_cast<std::size_t>(row)];
}

bool AddAudioDevice(AudioDeviceList& list, const char* name, std::int32_t id) {
  // The count is also the next free row. A full list is refused unchanged, and a negative count is
  // caught before the cast makes it a huge index.
  if (list.count < 0 || list.count >= kAudioDeviceRows) return false;
  auto& row = list.names[static_cast<std::size_t>(list.count)];
  CopyName(row.data(), row.size(), name);
  list.ids[static_cast<std::size_t>(list.count)] = id;
  ++list.count;
  return true;
}

}  // namespace velto
