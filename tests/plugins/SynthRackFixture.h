#pragma once
// The audio engine with the fake output device and the plug-in host's
// offers installed, an empty plug-in database, and the rack emptied after
// each test; instruments are installed from a library into the scanned
// folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "plugins/vst/PlugInDatabase.h"
#include "plugins/PlugInOffers.h"
#include "plugins/EffectsRenderTest.h"
#include "realtime/RenderFixture.h"

namespace velto::test {

// Copies the library into the scanned folder and adds it to the database:
// its index there, or -1.
inline std::int32_t AddInstrument(const std::filesystem::path& library) {
  namespace fs = std::filesystem;
  const fs::path target = fs::path(std::getenv("VST_PATH")) / library.filename();
  fs::copy_file(library, target, fs::copy_options::overwrite_existing);
  if (AddPlugInEntry(target.c_str()) == nullptr) return -1;
  return FindPlugInByName(library.stem().c_str());
}

// The output device's render on a thread of its own, block after block of
// 256 frames thrown away, until it goes.
class RenderingThread {
 public:
  RenderingThread()
      : thread_([this] {
          while (!stop_.load()) {
            RenderOutputBlock(AudioOutputDevice(), 256, Discard, nullptr);
            blocks_.fetch_add(1);
          }
        }) {}
  ~RenderingThread() { Stop(); }
  RenderingThread(const RenderingThread&) = delete;
  RenderingThread& operator=(const RenderingThread&) = delete;
  int Blocks() const { return blocks_.load(); }
  // Ends the thread; the blocks it rendered.
  int Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    return blocks_.load();
  }

 private:
  static void Discard(AudioBuffer* const*, std::int32_t, void*, std::int32_t, std::int32_t) {}
  std::atomic<bool> stop_{false};
  std::atomic<int> blocks_{0};
  std::thread thread_;
};

// One of the plug-ins the tests build.
inline std::filesystem::path TestPlugIn(const char* name) {
  return std::filesystem::path(VELTO_TEST_PLUGIN_DIR) / (std::string(name) + ".so");
}

class SynthRackEngineTest : public EffectsRenderTest {
 protected:
  void SetUp() override {
    EffectsRenderTest::SetUp();
    if (HasFatalFailure()) return;
    ClearPlugInDatabase();
  }
  void TearDown() override {
    for (int slot = 0; slot < kSynthRackSlotCount; ++slot) SetSynthSlotPlugin(project(), slot, nullptr);
    ClearPlugInDatabase();
    RenderTest::TearDown();
  }
};

}  // namespace velto::test
