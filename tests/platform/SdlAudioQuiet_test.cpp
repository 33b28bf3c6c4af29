// SDL's audio output looks for its device through ALSA, which prints each
// failed look-up to standard error: eight "ALSA lib ..." lines at every
// start on a machine without a sound card. The program says itself what
// went wrong, so nothing of ALSA's reaches standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/SdlAudio.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

// What the call wrote to standard error.
template <class Call>
std::string StandardErrorOf(const std::string& file, Call call) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(into, 2);
  call();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(into);
  ::close(saved);
  return test::ReadFileText(file);
}

TEST(SdlAudioQuiet, OpeningTheDefaultOutputThroughAlsaPrintsNothingOfAlsas) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string kept = driver != nullptr ? driver : "";
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  const test::TempFolder folder;
  std::string why;
  const std::string printed = StandardErrorOf((folder.path() / "stderr").string(), [&] {
    SdlAudioOutput output;
    // The system's default: on a machine without a sound card ALSA looks
    // for card 0 in vain; with one, the output opens and says nothing.
    static_cast<void>(output.Open("", 48000, 256, nullptr, nullptr, why));
  });
  if (kept.empty()) {
    ::unsetenv("SDL_AUDIODRIVER");
  } else {
    ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
  }
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
}  // namespace velto::platform
