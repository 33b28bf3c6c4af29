// The MIDI ports depend on the MIDI library reporting its errors and
// warnings to them, on the calling thread: a JACK client that never came,
// a device number no longer there and a refused send are only warnings to
// the library, and the library's C interface would print them and answer
// as if all went well. Ports made by our bridge report them instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/jack/JackLibrary.h"
#include "platform/midi/RtMidiCalls.h"

namespace velto::platform {
namespace {

struct Report {
  int type = 0;
  std::string text;
};

void Collect(int type, const char* text, void* reports) {
  static_cast<std::vector<Report>*>(reports)->push_back({type, text});
}

// Points JACK's clients at a server that does not exist while it lives.
class NoJackServer {
 public:
  NoJackServer() {
    const char* kept = std::getenv("JACK_DEFAULT_SERVER");
    if (kept != nullptr) kept_ = kept;
    hadOne_ = kept != nullptr;
    const std::string name = "velto-none-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  }
  ~NoJackServer() {
    if (hadOne_) {
      ::setenv("JACK_DEFAULT_SERVER", kept_.c_str(), 1);
    } else {
      ::unsetenv("JACK_DEFAULT_SERVER");
    }
  }
  NoJackServer(const NoJackServer&) = delete;
  NoJackServer& operator=(const NoJackServer&) = delete;

 private:
  std::string kept_;
  bool hadOne_ = false;
};

TEST(MidiLibraryBridge, AJackClientThatNeverCameIsReportedNotPrinted) {
  const RtMidiCalls* midi = LoadRtMidiCalls();
  ASSERT_NE(midi, nullptr) << "the bridge is built beside the test programs";
  const NoJackServer noServer;
  TakeJackMessages();  // JACK's own messages are not the library's
  std::vector<Report> reports;
  testing::internal::CaptureStderr();  // while it is made, the port has no callback yet
  RtMidiOutPtr port = midi->out_create(RTMIDI_API_UNIX_JACK, "velto-test", Collect, &reports);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(port, nullptr);  // the library only warns while it is made
  reports.clear();

  testing::internal::CaptureStderr();
  const unsigned count = midi->get_port_count(port);
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_EQ(count, 0U);
  EXPECT_TRUE(port->ok);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].type, RTMIDI_ERROR_WARNING);
  EXPECT_NE(reports[0].text.find("JACK server not running?"), std::string::npos) << reports[0].text;
  EXPECT_EQ(printed.find("JACK server not running?"), std::string::npos) << printed;
  midi->out_free(port);
}

TEST(MidiLibraryBridge, APortTheLibraryCannotMakeIsNoneWithTheReason) {
  if (std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const RtMidiCalls* midi = LoadRtMidiCalls();
  ASSERT_NE(midi, nullptr);
  std::vector<Report> reports;
  testing::internal::CaptureStderr();  // the library prints what it throws
  RtMidiInPtr port = midi->in_create(RTMIDI_API_LINUX_ALSA, "velto-test", 100, Collect, &reports);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(port, nullptr);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].type, RTMIDI_ERROR_DRIVER_ERROR);
  EXPECT_NE(reports[0].text.find("ALSA"), std::string::npos) << reports[0].text;
}

}  // namespace
}  // namespace velto::platform
