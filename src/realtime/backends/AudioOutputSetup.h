#pragma once
// The Audio Output Setup: the ten settings of the audio output, the choice
// of driver type (JACK, SDL, ALSA) and device, each back-end's own page, and
// the flow that stops the engine around it and starts it with the choice.
//
// The chosen driver type's back-end (AudioBackEnd.h) lists the devices and
// fills in the defaults; the dialogs, drawn by the shell above, are reached
// through AudioSetupSeams, whose stand-ins answer every dialog as a user
// pressing Enter at once.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "realtime/backends/AudioDevice.h"

namespace velto {

class SettingsTable;

// ---- driver types
inline constexpr std::int32_t kDriverJack = 0;
inline constexpr std::int32_t kDriverSdl = 1;
inline constexpr std::int32_t kDriverAlsa = 2;
inline constexpr std::int32_t kDriverTypeCount = 3;
bool IsKnownDriverType(std::int32_t type);

// ---- the settings (AudioOutSampleRate lives with the engine)
extern std::int32_t AudioOutDriverType;
extern std::int32_t AudioOutDeviceSysId;
extern std::int32_t AudioOutDeviceIndex;
extern std::int32_t AudioInChannelFlags;
extern std::int32_t AudioOutChannelFlags;
extern std::int32_t AudioOutBufferCount;
extern std::int32_t AudioOutBufferSize;
extern std::int32_t AudioOutModus;
extern char AudioOutDeviceName[256];  // a settings text; 31 characters are used
// The last notice about the output the user was told (a chosen output that
// did not open, one that plays nothing): the same is not told at every start.
extern char AudioOutNoticeTold[256];
// Record Audio's input as its setup chose it last: the capture device (its
// index and name), the rate and the channel mask (0: not chosen yet).
extern std::int32_t RecordInDeviceIndex;
extern std::int32_t RecordInSampleRate;
extern std::int32_t RecordInChannels;
extern char RecordInDeviceName[256];  // a settings text; 31 characters are used
void RegisterAudioOutputSettings(SettingsTable& table);
void ResetAudioOutputSettings();
// The ten settings as a device is opened with them, and back.
AudioDeviceSettings AudioOutputSettings();
void StoreAudioOutputSettings(const AudioDeviceSettings& settings);

// ---- device lists
inline constexpr int kAudioDeviceRows = 16;
inline constexpr int kAudioDeviceNameWidth = 32;
struct AudioDeviceList {
  std::array<std::array<char, kAudioDeviceNameWidth>, kAudioDeviceRows> names{};
  std::array<std::int32_t, kAudioDeviceRows> ids{};
  std::int32_t count = 0;
};
// Appends a name (shortened to 31 characters) with its id; false when full.
bool AddAudioDevice(AudioDeviceList& list, const char* name, std::int32_t id);

// ---- the dialog record
inline constexpr int kDriverTypeRows = 16;
inline constexpr int kDriverTypeNameWidth = 16;
struct AudioOutputSetup {
  AudioDeviceSettings working;
  std::array<std::array<char, kDriverTypeNameWidth>, kDriverTypeRows> driverTypes{};
  std::int32_t driverTypeCount = 0;
  AudioDeviceList devices;
  std::int32_t result = 0;  // -1 after OK, 0 after Cancel
  bool open = false;        // the dialog runs
  bool reset = false;       // first-run mode: no Cancel
};

inline constexpr FourCC kSetupInit = MakeCode("INIT");
inline constexpr FourCC kSetupEdit = MakeCode("EDIT");

// What the user does in the dialog.
enum class AudioOutputEvent { DriverTypeChanged, DeviceChanged, DeviceSetup, Cancel, Ok, Help };

// ---- a back-end's own page (EDIT): the fields each driver type shows
enum class DevicePageKind { Jack, Sdl, Alsa };
struct AudioDevicePage {
  DevicePageKind kind = DevicePageKind::Sdl;
  std::string title;
  std::vector<std::int32_t> rates;  // the "Sample Rate" rows, in Hz
  std::int32_t rateRow = 0;
  std::int32_t latencyMs = 100;                // SDL "Latency (ms)", 1 to 450
  std::int32_t bufferCount = 2;                // ALSA "Buffer Count", 2 to 128
  std::vector<std::int32_t> sizes;             // ALSA "Buffer Size (bytes)" rows
  std::int32_t sizeRow = 0;                    // ALSA "Buffer Size (bytes)" row
  bool useDevicePosition = false;              // ALSA modus bit 0
  std::vector<std::string> inputNames;         // JACK "Inputs"
  std::vector<std::string> outputNames;        // JACK "Outputs"
  std::int32_t inputMask = 0;
  std::int32_t outputMask = 0;
};

// ---- Record Audio Setup (the inputs of SDL and ALSA)
struct RecordSetupChoices {
  std::vector<std::string> devices;  // "Input Device"
  std::int32_t deviceRow = 0;
  std::vector<std::int32_t> rates;   // "Sample Rate"
  std::int32_t rateRow = 0;
  std::int32_t formatRow = 2;        // "Mono from Left", "Mono from Right", "Stereo"
};

// The row of `rate` among `rates`, else of 44100 Hz, else the first.
std::int32_t RateRow(const std::vector<std::int32_t>& rates, std::int32_t rate);
// The rate of the chosen row; `rate` unchanged when the row is not listed.
std::int32_t RateOfRow(const std::vector<std::int32_t>& rates, std::int32_t row, std::int32_t rate);

// ---- seams: the dialogs
struct AudioSetupSeams {
  // Runs the "Audio Output Setup" dialog modally; the dialog hands each of
  // the user's actions to HandleAudioOutputEvent until `setup.open` falls.
  void (*runOutputDialog)(AudioOutputSetup& setup);
  // Shows a back-end's page; true for OK.
  bool (*runDevicePage)(AudioDevicePage& page);
  // Shows "Record Audio Setup"; true for OK.
  bool (*runRecordSetup)(RecordSetupChoices& choices);
  void (*showDocs)(const char* anchor);
};
AudioSetupSeams& TheAudioSetupSeams();
void InstallAudioSetupSeams(const AudioSetupSeams& seams);
void ResetAudioSetupSeams();

// ---- the flow
inline constexpr const char* kAudioSetupTitle = "Audio Output Setup";
inline constexpr const char* kAudioSetupHelp = "SystemMenu:AudioHardware";
inline constexpr const char* kNoDeviceQuestion =
    "You didn't select an audio device, so you won't hear any audio.\nDo you want to select an audio device ?";

// reset -1: the first-run set-up (no Cancel, a fresh choice); 0: the System
// menu's Audio Hardware.
void RunAudioOutputSetup(std::int32_t reset);
void RunAudioOutputDialog(AudioOutputSetup& setup, bool reset);
// One action of the user in the dialog; true when it was handled.
bool HandleAudioOutputEvent(AudioOutputSetup& setup, AudioOutputEvent event);
void FillDriverTypeChooser(AudioOutputSetup& setup, bool reset);
void FillOutputDeviceChooser(AudioOutputSetup& setup, bool reset);
Outcome InitDeviceSetup(AudioOutputSetup& setup);
Outcome EditDeviceSetup(AudioOutputSetup& setup);
// The driver type of a fresh choice: JACK when a server answers, else SDL.
std::int32_t FirstRunDriverType();
// Without a device chosen yet (an empty name): the first-run choice made
// without a dialog and stored in the settings; true when it was made. With
// audio disabled nothing is chosen and no sound server is asked: the choice
// waits for the start that enables audio.
bool ChooseAudioOutputWhenNoneChosen();

// ---- the output device from the settings (StartRealTime, StopRealTime)
// Only while closed: the ten settings into the output device, then open;
// on success the player's clock base is set and the queued notes dropped.
// When the chosen device does not open, the first device of the other
// driver types that opens plays instead (the settings keep the user's
// choice), and the main loop tells the user once.
std::int32_t OpenAudioOutput();

// What the last open did in place of the chosen output. Until the settings
// change (OK in the setup, a reconnect), the engine's restarts go straight
// to the output that played instead and say nothing more.
struct AudioOutputFallback {
  bool pending = false;       // not told yet
  bool found = false;         // another output plays
  bool silent = false;        // ... but it plays nothing (ALSA's "null")
  AudioDeviceSettings chosen;  // what did not open
  AudioDeviceSettings used;    // what plays instead
};
const AudioOutputFallback& LastAudioOutputFallback();
void ForgetAudioOutputFallback();
// True for a device that takes sound and plays none (ALSA's "null").
bool PlaysNothing(const AudioDeviceSettings& settings);
// True while the started output does not pace the engine and the system's
// clock does (ALSA's "null", a device without a clock).
bool AudioOutputSelfPaced();
// The driver type's name as the dialog shows it ("JACK", "SDL", "ALSA").
const char* DriverTypeName(std::int32_t type);

// The main loop's side: tells a fallback once (OK, keep the output that
// plays, or open the Audio Hardware setup), and an output that plays
// nothing once; tells once that the JACK server has gone and offers to
// reconnect once one answers again.
inline constexpr const char* kKeepOutputButton = "Keep it";
inline constexpr const char* kAudioHardwareButton = "Audio Hardware ...";
void ServiceAudioOutputNotices();
// How often the vanished server is asked for, at most.
inline constexpr std::uint32_t kJackProbeIntervalMs = 2000;
std::int32_t StartAudioOutput();
std::int32_t StopAudioOutput();
std::int32_t CloseAudioOutput();

// ---- Record Audio Setup (SDL and ALSA inputs): -1 on OK, 0 otherwise.
std::int32_t RecordAudioSetup(AudioDeviceSettings& capture);
// By AudioOutDriverType: JACK's inputs, SDL's and ALSA's Record Audio Setup.
std::int32_t RunRecordSetup(AudioDeviceSettings& capture);

}  // namespace velto
