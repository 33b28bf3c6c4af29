/*
 * Builds the device lists for the MIDI setup dialog, turns the user's choices into the engine's
 * port settings, and wraps the dialog in an engine stop and start when asked. Lists have "None" at
 * index 0, so a list index is the device number plus 1 and "None" becomes device -1. The settings
 * must be applied while the engine is stopped, because the ports are opened from them at the next
 * start.
 */
#include "realtime/midi/MidiHardwareSetup.h"

#include <algorithm>
#include <vector>

#include "kernel/messages/Question.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/player/Transport.h"

namespace velto {
namespace {

// While no dialog is installed, the setup runs without changing a setting.
MidiSetupDialog setupDialog = nullptr;

using ListFunction = std::int32_t (*)(char*, std::int32_t, std::int32_t);

std::vector<std::string> DeviceList(ListFunction list) {
  std::vector<char> names(static_cast<std::size_t>(kMidiDeviceListMax) * kMidiNameWidth, '\0');
  const std::int32_t count = list(names.data(), kMidiDeviceListMax, kMidiNameWidth);
  std::vector<std::string> entries{kMidiSetupNone};
  // Each name starts at a multiple of kMidiNameWidth and ends at its zero byte, so the string
  // takes only the used part of the slot.
  for (std::int32_t i = 0; i < count; ++i) entries.emplace_back(names.data() + static_cast<std::size_t>(i) * kMidiNameWidth);
  return entries;
}

// The list index of a device setting: device + 1, "None" (0) when the list
// has no such entry.
std::int32_t ChoiceOf(std::int32_t device, const std::vector<std::string>& list) {
  // Widened to 64 bits so that adding 1 to the largest device number cannot overflow. Device 2
  // gives index 3, and -1 gives 0, "None".
  const std::int64_t choice = static_cast<std::int64_t>(device) + 1;
  return choice > 0 && choice < static_cast<std::int64_t>(list.size()) ? static_cast<std::int32_t>(choice) : 0;
}

std::int32_t ValidChoice(std::int32_t choice, const std::vector<std::string>& list) {
  return choice > 0 && choice < static_cast<std::int32_t>(list.size()) ? choice : 0;
}

}  // namespace

MidiSetupChoices BuildMidiSetupChoices() {
  MidiSetupChoices choices;
  choices.inputs = DeviceList(ListMidiInputs);
  choices.outputs = DeviceList(ListMidiOutputs);
  if (ResetRltmSetup != 0) {
    // Index 0 is "None", so a size above 1 means that there is a device and index 1 is the first
    // one.
    choices.input = choices.inputs.size() > 1 ? 1 : 0;
    choices.output = choices.outputs.size() > 1 ? 1 : 0;
  } else {
    choices.input = ChoiceOf(MidiInDevice[0], choices.inputs);
    choices.output = ChoiceOf(MidiOutDevice[0], choices.outputs);
  }
  return choices;
}

void ApplyMidiSetup(const MidiSetupChoices& choices) {
  // The choices come back from the dialog, so they are checked again before they index a list.
  const std::int32_t input = ValidChoice(choices.input, choices.inputs);
  const std::int32_t output = ValidChoice(choices.output, choices.outputs);
  std::fill(std::begin(MidiInDevice), std::end(MidiInDevice), -1);
  std::fill(std::begin(MidiOutDevice), std::end(MidiOutDevice), -1);
  // Index 0 gives -1, no device; index 3 gives device 2.
  MidiInDevice[0] = input - 1;
  MidiOutDevice[0] = output - 1;
  SetMidiOutPortName(0, output > 0 ? choices.outputs[static_cast<std::size_t>(output)].c_str() : kMidiSetupNone);
  for (std::int32_t port = 1; port < kMidiPorts; ++port) SetMidiOutPortName(port, kMidiSetupNone);
  RecordSysexPort = 0;
  // Counts from MidiOutDevice, so it has to follow the assignments above.
  CountOutputPorts();
}

void SetMidiSetupDialog(MidiSetupDialog dialog) { setupDialog = dialog; }

void RunMidiHardwareSetup(std::int32_t restart) {
  if (restart != 0) {
    // The question is asked only during playback. An answer other than the first one leaves
    // everything as it was, with the engine still running.
    if (IsPlaying() && Question({"Yes", kCancel}, "This will stop the sequencer. Continue ?") != 0) return;
    StopPlay(EventSource::User);
    StopRealTime(-1);
  }
  MidiSetupChoices choices = BuildMidiSetupChoices();
  if (setupDialog != nullptr && setupDialog(choices)) ApplyMidiSetup(choices);
  // Runs after a cancelled dialog too, since the engine was stopped before it opened.
  if (restart != 0) StartRealTime();
}

}  // namespace velto
