#pragma once
// The dialogs of the audio set-up drawn with the controls: the "Audio
// Output Setup" with its driver-type and device lists and the "Device
// Setup" button, each back-end's own page (sample rate, latency, buffers,
// channels) and the "Record Audio Setup". The engine's set-up logic runs
// them through its seams; the program installs them there.
#include <cstdint>
#include <string>

namespace velto {

struct AudioSetupSeams;
struct AudioOutputSetup;
struct AudioDevicePage;
struct RecordSetupChoices;

inline constexpr const char* kDriverTypeLabel = "Driver Type";
inline constexpr const char* kOutputDeviceLabel = "Output Device";
inline constexpr const char* kDeviceSetupText = "Device Setup";
inline constexpr const char* kNoDeviceFound = "(none found)";

void RunAudioOutputFrame(AudioOutputSetup& setup);
bool RunAudioDevicePage(AudioDevicePage& page);
bool RunRecordAudioSetup(RecordSetupChoices& choices);

// The display of a channel mask: "All" when every named channel is set,
// else the set channels' numbers from 1 joined by commas, ",..." once the
// text has reached 20 characters.
std::string ChannelMaskText(std::uint32_t mask, std::size_t channels);

// The offer to the program's wiring.
void AudioSetupDialogsForAudioSetup(AudioSetupSeams& seams);

}  // namespace velto
