// Parameters and reverb lengths changed on one thread while another
// processes blocks through the same instances: no lock and no race.
#include <atomic>
#include <thread>

#include "EffectFixture.h"

namespace velto::test {
namespace {

using ParametersThreadsTest = EffectTest;

TEST_F(ParametersThreadsTest, TheGuiSetsWhileTheRenderProcesses) {
  std::vector<AudioPlugIn*> instances;
  for (const char* code : {"Rvb2", "MfEq", "EDly", "LoFi", "VlPn", "DstA", "Lpf2"}) instances.push_back(&Make(code));
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread render([&] {
    StereoBlock in(64);
    StereoBlock out(64);
    const std::vector<float> signal = Sine(500.0, 44100, 64);
    while (!stop.load()) {
      for (AudioPlugIn* instance : instances) {
        in.Fill(signal);
        out.Silence(kBufferSilent);
        ProcessEffect(*instance, in.Pair(), out.Pair(), 64);
      }
      blocks.fetch_add(1);
    }
  });
  // The settings go on until the render has run its blocks beside them,
  // however long a loaded machine keeps the render thread waiting.
  for (long long round = 0; round < 300 || blocks.load() < 50; ++round) {
    const float value = static_cast<float>(round % 10) / 10.0f;
    for (AudioPlugIn* instance : instances) {
      for (int p : {0, 1, 2, 3, 20, 21, 22, 23}) SetEffectParam(*instance, p, p == 3 ? 0.0f : value);
    }
    ChooseReverbMenuRow(*instances[0], static_cast<int>(round % 5));
    if (round >= 300) std::this_thread::yield();
  }
  stop.store(true);
  render.join();
  EXPECT_GE(blocks.load(), 50);
}

}  // namespace
}  // namespace velto::test
