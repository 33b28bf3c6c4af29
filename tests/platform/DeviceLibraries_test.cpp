// The JACK and MIDI libraries are loaded only when a device wants them.
// Where they are missing or unusable, the program must see what it sees on
// a machine without a JACK server or MIDI ports, and go on.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/JackAudio.h"
#include "platform/midi/MidiPorts.h"
#include "support/BuildTreePaths.h"
#include "support/TempFolder.h"

extern char** environ;

namespace velto::test {
namespace {

constexpr const char* kChildMark = "VELTO_TEST_HOLLOW_DEVICE_LIBRARIES";

// Runs this test again in a new process whose loader finds `folder` first,
// and answers its exit status.
int RunAgainWithLibrariesFrom(const std::filesystem::path& folder) {
  std::vector<std::string> texts;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LD_LIBRARY_PATH=", 16) == 0 || std::strncmp(*entry, "VELTO_COVERAGE_DIR=", 19) == 0) continue;
    texts.emplace_back(*entry);
  }
  texts.push_back("LD_LIBRARY_PATH=" + folder.string());
  texts.push_back(std::string(kChildMark) + "=1");
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=";
  filter += ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  filter += ".";
  filter += ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<char*> arguments = {self.data(), filter.data(), nullptr};
  std::vector<char*> environment;
  for (std::string& text : texts) environment.push_back(text.data());
  environment.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments.data(), environment.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DeviceLibrariesTest, UnusableLibrariesLeaveNoJackServerAndNoMidiDevices) {
  if (std::getenv(kChildMark) == nullptr) {
    TempFolder folder;
    const std::filesystem::path hollow = std::filesystem::path(VELTO_TEST_PLUGIN_DIR) / "HollowLibrary.so";
    ASSERT_TRUE(std::filesystem::exists(hollow)) << hollow;
    for (const char* name : {"libjack.so.0", "librtmidi.so.6"}) {
      std::filesystem::copy_file(hollow, folder.path() / name);
    }
    EXPECT_EQ(RunAgainWithLibrariesFrom(folder.path()), 0) << "the child run failed or crashed (its output is above)";
    return;
  }
  // The child: both libraries load but have none of their functions (so our
  // MIDI bridge, which needs the MIDI library's, does not load at all).
  EXPECT_FALSE(platform::JackServerAnswers(""));
  platform::JackAudioClient audio;
  std::string error;
  EXPECT_FALSE(audio.Open("", "velto-test", 1, 1, {}, nullptr, error));
  EXPECT_NE(error.find("no JACK server answers"), std::string::npos) << error;

  platform::MidiSystem& midi = platform::HostMidiSystem();
  EXPECT_EQ(midi.InputCount(), 0);
  EXPECT_EQ(midi.OutputCount(), 0);
  EXPECT_STREQ(platform::HostMidiSystemName(), "");
  EXPECT_EQ(midi.OpenOutput(0, platform::kMidiUnconnectedDevice), platform::kMidiNoSystem);
  EXPECT_EQ(midi.SendShort(0, 0x403C90), platform::kMidiNotOpen);
}

}  // namespace
}  // namespace velto::test
