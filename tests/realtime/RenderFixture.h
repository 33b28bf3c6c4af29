#pragma once
// The audio engine with a fake output back-end: opening, starting and
// stopping set the device's state as a driver would, and every hand-over's
// device outputs 1 and 2 are kept as interleaved 16-bit stereo, converted
// the way a driver buffer is filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "AudioEngineFixture.h"
#include "support/FakeAudioBackEnd.h"
#include "realtime/core/SampleFormats.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"

namespace velto::test {

struct FakeBackEnd {
  std::vector<std::int16_t> samples;  // left, right, left ...
  std::vector<std::int32_t> sliceFrames;
  std::vector<std::int32_t> sliceOffsets;
  int audibleDeliveries = 0;
  void (*duringDelivery)() = nullptr;
};

inline FakeBackEnd& Fake() {
  static FakeBackEnd fake;
  return fake;
}

inline void FakeDeliver(AudioBuffer* const* buffers, std::int32_t count, void*, std::int32_t frames,
                        std::int32_t offset) {
  FakeBackEnd& fake = Fake();
  fake.sliceFrames.push_back(frames);
  fake.sliceOffsets.push_back(offset);
  if (count < 2) return;
  if (IsAudible(*buffers[0]) || IsAudible(*buffers[1])) ++fake.audibleDeliveries;
  const std::size_t start = fake.samples.size();
  fake.samples.resize(start + 2 * static_cast<std::size_t>(frames));
  auto* bytes = reinterpret_cast<std::uint8_t*>(fake.samples.data() + start);
  const DeviceSampleFormat format{kIntegerSamples, 16, kLittleEndian};
  for (int side = 0; side < 2; ++side) {
    ConvertToDeviceFormat(*buffers[side], 0, frames, 0, {bytes, 4, 2 * side}, format);
  }
  if (fake.duringDelivery != nullptr) fake.duringDelivery();
}

// The fake back-end's open takes the settings as a driver would.
inline void TakeFakeSettings(AudioDevice& device) {
  device.bufferFrames.store(static_cast<std::uint32_t>(device.settings.bufferSize));
  device.latencyFrames.store(static_cast<std::uint32_t>(device.settings.bufferSize));
  SetEngineRate(device.settings.sampleRate);
}

class RenderTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    if (HasFatalFailure()) return;
    Fake() = FakeBackEnd{};
    backEnd_.opens = true;
    backEnd_.onOpen = TakeFakeSettings;
    AudioDevice& device = Output();
    device.state.store(0);  // the device outlives every test
    device.settings = AudioDeviceSettings{};
    device.settings.sampleRate = 44100;
    device.settings.bufferSize = 1024;
    ASSERT_EQ(device.OpenDevice(), -1);
    ASSERT_EQ(device.StartDevice(), -1);
    SetPlayerClockBase(ThePlayer());
  }

  void TearDown() override {
    Output().LockDevice(false);
    Output().StopDevice();
    Output().CloseDevice();
    // As after the engine's own stop: no render serves the player's mailbox,
    // so a later post must not wait for one.
    SetPlayerDriven(false);
    AudioEngineTest::TearDown();
  }

  static AudioDevice& Output() { return AudioOutputDevice(); }

  // A song of two endless tracks played by `first` and `second`: their
  // sequences, in that order.
  std::pair<Sequence*, Sequence*> TwoTrackSong(PlayerId first, PlayerId second) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    Sequence* tracks[2] = {MakeSequence("First", kEndless), MakeSequence("Second", kEndless)};
    const PlayerId players[2] = {first, second};
    for (int track = 0; track < 2; ++track) {
      AddSongPart(song, tracks[track], track, 0, kEndless);
      song->trackPlayers[track] = players[track];
    }
    return {tracks[0], tracks[1]};
  }

  // In the place of the default driver type's (the device's settings are the defaults).
  FakeAudioBackEnd backEnd_{kDriverJack};

  // `frames` frames in hand-overs of `handOver` frames; where `dropStamps`,
  // the MIDI and positions each stamped are dropped, since nobody releases
  // them here.
  static void Render(std::int64_t frames, std::int32_t handOver, bool dropStamps = false) {
    for (std::int64_t done = 0; done < frames; done += handOver) {
      const auto now = static_cast<std::int32_t>(std::min<std::int64_t>(handOver, frames - done));
      RenderOutputBlock(Output(), now, FakeDeliver, nullptr);
      if (dropStamps) {
        ScheduledEventRing().Clear();
        PositionStampRing().Clear();
      }
    }
  }

  // The song played from its start through the device (the engine reset
  // first where `reset`), `frames` frames in hand-overs of `handOver`: the
  // interleaved samples it was given.
  std::vector<std::int16_t> PlaySongFromStart(std::int64_t frames, std::int32_t handOver, bool reset = true) {
    StopPlayer(EventSource::User);
    if (reset) ResetAudioEngine();
    Fake() = FakeBackEnd{};
    StartAudioPlay(0);
    Render(frames, handOver, true);
    return Fake().samples;
  }
};

}  // namespace velto::test
