/*
 * Checks that text passes between the program's Windows-1252 strings and the host clipboard's
 * UTF-8 in both directions, and where pasting stops. The fixture holds a video scope for each
 * test, because the clipboard calls fail without one, as the last test shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/system/Clipboard.h"
#include "platform/window/HostClipboard.h"

namespace velto {
namespace {

// Runs under SDL's dummy video driver (set by the test runner), which keeps
// the clipboard inside the process.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!video_.Ready()) GTEST_SKIP() << "no SDL video driver could start, so there is no clipboard";
  }
  platform::HostVideoScope video_;
};

TEST_F(ClipboardTest, Windows1252TextRoundTrips) {
  const char* text = "Caf\xE9 \x96 10\x80 \x93q\x94";
  ASSERT_EQ(CopyText(text), Outcome::Done);
  // The single byte 80, the euro sign, becomes the three bytes E2 82 AC.
  EXPECT_EQ(platform::HostClipboardText(), std::string("Caf\xC3\xA9 \xE2\x80\x93 10\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"));
  char out[256] = {};
  ASSERT_EQ(PasteText(out, 255, false), Outcome::Done);
  EXPECT_STREQ(out, text);
}

TEST_F(ClipboardTest, PasteStopsAtTheLimitOrTheFirstControlCharacter) {
  ASSERT_TRUE(platform::SetHostClipboardText("line one\nline two \xE6\x97\xA5"));
  char out[256];
  ASSERT_EQ(PasteText(out, 255, true), Outcome::Done);
  EXPECT_STREQ(out, "line one");
  ASSERT_EQ(PasteText(out, 255, false), Outcome::Done);
  // The last character has no Windows-1252 code, so it arrives as "?".
  EXPECT_STREQ(out, "line one\nline two ?");
  // The limit leaves out the terminator: 4 gives "line", so the buffer needs 5 bytes.
  ASSERT_EQ(PasteText(out, 4, false), Outcome::Done);
  EXPECT_STREQ(out, "line");
}

TEST_F(ClipboardTest, EmptyClipboardLeavesTheTextUntouched) {
  ASSERT_TRUE(platform::SetHostClipboardText(""));
  char out[8] = "keep";
  EXPECT_EQ(PasteText(out, 7, false), Outcome::Failed);
  EXPECT_STREQ(out, "keep");
}

TEST(ClipboardWithoutVideo, Fails) {
  // No video subsystem is up outside the fixture.
  char out[8] = "keep";
  EXPECT_EQ(PasteText(out, 7, false), Outcome::Failed);
  EXPECT_EQ(CopyText("x"), Outcome::Failed);
}

}  // namespace
}  // namespace velto
