#pragma once
// A back-end of the test's making in the place of one driver type's own, for
// as long as the object lives: its devices are the test's lists, a device
// opens only when the test says so (its state then moves as a driver's
// would), and its defaults and page are the own back-end's unless the test
// gives its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioOutputSetup.h"

namespace velto::test {

class FakeAudioBackEnd final : public AudioBackEnd {
 public:
  explicit FakeAudioBackEnd(std::int32_t driverType)
      : driverType_(driverType), previous_(AudioBackEndOf(driverType)) {
    ReplaceAudioBackEnd(driverType, this);
  }
  ~FakeAudioBackEnd() override { ReplaceAudioBackEnd(driverType_, previous_); }
  FakeAudioBackEnd(const FakeAudioBackEnd&) = delete;
  FakeAudioBackEnd& operator=(const FakeAudioBackEnd&) = delete;

  bool opens = false;                              // else every open fails, as with no device
  std::function<void(AudioDevice&)> onOpen;        // after an open moved the state
  std::vector<std::string> outputs;                // the devices listed
  std::vector<std::string> inputs;
  std::int32_t firstId = 0;                        // the first listed device's id
  std::function<Outcome(AudioOutputSetup&, FourCC)> setup;  // null: the own back-end's
  bool needsPolls = true;                          // false: it renders on a thread of its own

  Outcome Open(AudioDevice& device) override {
    if (!opens) return Outcome::Failed;
    device.state.store(kDeviceOpen);
    if (onOpen) onOpen(device);
    return Outcome::Done;
  }
  Outcome Start(AudioDevice& device) override { return Move(device, kDeviceStarted); }
  Outcome Stop(AudioDevice& device) override { return Move(device, kDeviceOpen); }
  Outcome Close(AudioDevice& device) override { return Move(device, 0); }
  void Poll(AudioDevice&) override {}
  bool NeedsPolls(const AudioDevice&) const override { return needsPolls; }
  std::int32_t ListDevices(DeviceDirection direction, AudioDeviceList& list) override {
    list = AudioDeviceList{};
    for (const std::string& name : direction == DeviceDirection::Output ? outputs : inputs) {
      AddAudioDevice(list, name.c_str(), firstId + list.count);
    }
    return list.count;
  }
  Outcome Setup(AudioOutputSetup& given, FourCC mode) override {
    if (setup) return setup(given, mode);
    return previous_ != nullptr ? previous_->Setup(given, mode) : Outcome::Failed;
  }
  std::vector<std::string> ChannelNames() const override { return {}; }

 private:
  Outcome Move(AudioDevice& device, FourCC state) const {
    if (!opens) return Outcome::Failed;
    device.state.store(state);
    return Outcome::Done;
  }

  std::int32_t driverType_;
  AudioBackEnd* previous_;
};

}  // namespace velto::test
