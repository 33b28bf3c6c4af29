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
  std::function<std::int32_t(AudioOutputSetup&, FourCC)> setup;  // null: the own back-end's
  bool needsPolls = true;                          // false: it renders on a thread of its own

  std::int32_t Open(AudioDevice& device) override {
    if (!opens) return 0;
    device.state.store(kDeviceOpen);
    if (onOpen) onOpen(device);
    return -1;
  }
  std::int32_t Start(AudioDevice& device) override { return Move(device, kDeviceStarted); }
  std::int32_t Stop(AudioDevice& device) override { return Move(device, kDeviceOpen); }
  std::int32_t Close(AudioDevice& device) override { return Move(device, 0); }
  void Poll(AudioDevice&) override {}
  bool NeedsPolls(const AudioDevice&) const override { return needsPolls; }
  std::int32_t ListDevices(DeviceDirection direction, AudioDeviceList& list) override {
    list = AudioDeviceList{};
    for (const std::string& name : direction == DeviceDirection::Output ? outputs : inputs) {
      AddAudioDevice(list, name.c_str(), firstId + list.count);
    }
    return list.count;
  }
  std::int32_t Setup(AudioOutputSetup& given, FourCC mode) override {
    if (setup) return setup(given, mode);
    return previous_ != nullptr ? previous_->Setup(given, mode) : 0;
  }
  std::vector<std::string> ChannelNames() const override { return {}; }

 private:
  std::int32_t Move(AudioDevice& device, FourCC state) const {
    if (!opens) return 0;
    device.state.store(state);
    return -1;
  }

  std::int32_t driverType_;
  AudioBackEnd* previous_;
};

}  // namespace velto::test
