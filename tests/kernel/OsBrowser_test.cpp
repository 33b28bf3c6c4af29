/*
 * Checks how LaunchBrowser turns a target and the HtmlBrowser setting into one started process,
 * and what the user is told when that fails. The fixture writes a shell script into a temporary
 * folder and names it as the browser; a test launches it, then reads back the record the script
 * leaves. Refusals show up as captured box text and, in some tests, as a record that never
 * appears. HtmlBrowser and ErrorTreshold are shared globals, so the fixture sets both again after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kernel/system/Browser.h"
#include "kernel/messages/Errors.h"
#include "kernel/OsTestSupport.h"
#include "platform/system/HostPriority.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in browser: a script that writes its argument count, its working
// folder and each argument in brackets to a file, so the test sees exactly
// what arrived.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    launcher_ = folder_.path() / "fake browser";
    // The script writes under a ".part" name and renames at the end. WaitForLaunch waits only for
    // the final name to exist, so without the rename it could read a half-written record.
    std::ofstream(launcher_) << "#!/bin/sh\n"
                             << "out='" << Record().string() << "'\n"
                             << "{ printf '%s\\n' \"$#\"; pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
                                " > \"$out.part\"\n"
                             << "mv \"$out.part\" \"$out\"\n";
    fs::permissions(launcher_, fs::perms::owner_all);
    UseBrowser(test::ProgramPath(launcher_));
    // Some tests lower the level to 0 to see reports; TearDown puts the saved value back so later
    // tests are not affected.
    saveTreshold_ = ErrorTreshold;
  }
  void TearDown() override {
    UseBrowser("Lookup");
    ErrorTreshold = saveTreshold_;
  }

  static void UseBrowser(const std::string& setting) {
    // strncpy pads with zeros, so a shorter setting leaves nothing of a longer one before it. The
    // last byte is never written and has to stay zero as the terminator.
    std::strncpy(HtmlBrowser, setting.c_str(), sizeof HtmlBrowser - 1);
  }
  fs::path Record() const { return folder_.path() / "launched"; }

  // What the fake browser recorded, once it has run (empty when it never did).
  std::string WaitForLaunch() const {
    // The result of the wait is not used: after a timeout the stream fails to open and the text
    // comes back empty, so the caller's comparison fails.
    test::WaitFor([this] { return fs::exists(Record()); });
    std::ifstream in(Record());
    return {std::istreambuf_iterator<char>(in), {}};
  }

  test::TempFolder folder_;
  fs::path launcher_;
  std::int32_t saveTreshold_ = 1;
};

TEST_F(BrowserTest, WebAddressArrivesAsOneArgumentWithoutItsAnchor) {
  // The target has to be a writable array, because LaunchBrowser cuts the anchor off in place.
  // Spaces, semicolon, quotes, $( ) and backticks would each mean something to a shell.
  char target[256] = "http://example.com/a b;touch pwned \"q\" $(touch pwned2) `id`#Anchor";
  const std::string shown = test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, true), Outcome::Done); });
  EXPECT_EQ(shown, "Launching HTML browser ... please be patient");
  EXPECT_STREQ(target, "http://example.com/a b;touch pwned \"q\" $(touch pwned2) `id`");
  const std::string record = WaitForLaunch();
  // The three recorded lines are the count 1, the working folder and the argument. A web address
  // leaves the working folder as it was.
  EXPECT_EQ(record, "1\n" + fs::current_path().string() + "\n[http://example.com/a b;touch pwned \"q\" $(touch pwned2) `id`]\n");
  // Had a shell interpreted the address, its touch commands would have left these files in the
  // current folder.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(BrowserTest, FileOpensAsFileAddressWithItsAnchorInItsFolder) {
  fs::create_directory(folder_.path() / "Docs");
  const std::string file = test::ProgramPath(folder_.path() / "Docs" / "My Doc;x \"q\".Html");
  char target[256];
  std::snprintf(target, sizeof target, "%s#Mix er", file.c_str());
  EXPECT_EQ(LaunchBrowser(target, false), Outcome::Done);
  // The anchor is cut from the target here too, yet it still reaches the browser: "#" stays a
  // plain separator, while the space, ";" and quotes around it become %20, %3B and %22.
  EXPECT_EQ(target, file);
  const std::string docs = (folder_.path() / "Docs").string();
  EXPECT_EQ(WaitForLaunch(), "1\n" + docs + "\n[file://" + docs + "/My%20Doc%3Bx%20%22q%22.Html#Mix%20er]\n");
}

TEST_F(BrowserTest, AddressesOfTargets) {
  // The scheme is recognised in either case and passed on as written.
  EXPECT_EQ(BrowserAddressOf("HTTP://Example.com/x#y").address, "HTTP://Example.com/x");
  EXPECT_EQ(BrowserAddressOf("https://example.com/x").address, "https://example.com/x");
  EXPECT_EQ(BrowserAddressOf("https://example.com/x").workingFolder, "");
  // The byte E9 is an accented e in Windows-1252. It is turned into UTF-8 first, C3 A9, and only
  // then escaped, giving %C3%A9. An empty anchor keeps its "#".
  const std::string page = test::ProgramPath(folder_.path()) + "\\Caf\xE9.Html";
  const BrowserAddress address = BrowserAddressOf((page + "#").c_str());
  EXPECT_EQ(address.address, "file://" + folder_.path().string() + "/Caf%C3%A9.Html#");
  EXPECT_EQ(address.workingFolder, folder_.path().string());
}

TEST_F(BrowserTest, SettingsThatNameNoBrowserAreRefused) {
  fs::create_directory(folder_.path() / "Folder");
  std::ofstream(folder_.path() / "Plain.Txt") << "not a program";
  // Bare names are refused, even "sh", which a shell would find on its search path. So are a
  // missing path, a folder and a file without execute permission.
  const std::string refused[] = {
      "",
      "lookup",
      "fake browser",
      "sh",
      test::ProgramPath(folder_.path() / "Missing"),
      test::ProgramPath(folder_.path() / "Folder"),
      test::ProgramPath(folder_.path() / "Plain.Txt"),
  };
  for (const std::string& setting : refused) {
    SCOPED_TRACE(setting);
    UseBrowser(setting);
    char target[256] = "http://example.com/";
    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, true), Outcome::Failed); }),
              "Error : Couldn't find your default HTML browser");
    // The second argument switches the text on: the same failure with false shows nothing.
    EXPECT_EQ(test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, false), Outcome::Failed); }), "");
  }
  EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(BrowserTest, AProgramThatCannotStartIsReported) {
  const fs::path broken = folder_.path() / "broken";
  // The literal is split because E is a hex digit and would otherwise be read as part of \x7F. The
  // file is executable, so it passes the check of the setting and fails only when it is started.
  std::ofstream(broken) << "\x7F" "ELF garbage";
  fs::permissions(broken, fs::perms::owner_all);
  UseBrowser(test::ProgramPath(broken));
  ErrorTreshold = 0;  // the report is at level 0
  char target[256] = "http://example.com/";
  const std::string shown = test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, true), Outcome::Failed); });
  // rfind with position 0 tests for a prefix, which leaves the system's error number open.
  EXPECT_EQ(shown.rfind("Error : Couldn't launch HTML browser (ec=", 0), 0u) << shown;
}

// An opener that finds no browser ends at once with a failing status: the
// user is told, and the help says where its pages are instead.
TEST_F(BrowserTest, AnOpenerThatEndsFailingAtOnceIsNoLaunch) {
  const fs::path opener = folder_.path() / "opener without browser";
  std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
  fs::permissions(opener, fs::perms::owner_all);
  UseBrowser(test::ProgramPath(opener));
  ErrorTreshold = 0;
  char target[256] = "http://example.com/";
  const std::string shown = test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, true), Outcome::Failed); });
  // The number in the text is the script's own exit status, 3.
  EXPECT_NE(shown.find("Couldn't launch HTML browser (ec=3)"), std::string::npos) << shown;
}

TEST_F(BrowserTest, RefusedWhileNotAtNormalPriority) {
  std::string shown;
  // The priority is lowered on a thread of its own, so the test's main thread keeps its normal
  // one. If the ASSERT fails it leaves just the lambda; shown then stays empty and the comparison
  // after the join fails.
  std::thread background([&] {
    int error = 0;
    ASSERT_TRUE(platform::SetCallingThreadBackground(true, error)) << error;
    char target[256] = "http://example.com/";
    shown = test::BoxShownBy([&] { EXPECT_EQ(LaunchBrowser(target, true), Outcome::Failed); });
  });
  background.join();
  EXPECT_EQ(shown, "Cannot launch HTML browser while Velto is not in normal priority");
  EXPECT_FALSE(fs::exists(Record()));
}

}  // namespace
}  // namespace velto
