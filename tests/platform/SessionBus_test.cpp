// Where a session bus can be found, the video start looks for it; where it
// cannot, the start is spared the failing launch and the environment is left
// as it was. The environment is never changed while another thread may
// read it: a user's thread opening a display read it as the video started
// and crashed in getenv.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/window/SessionBus.h"
#include "support/TempFolder.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;

// Sets or clears a variable and puts the old value back at the end.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentSetting() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Public: the table of cases below arranges through it.
class SessionBusTest : public ::testing::Test {
 public:
  void MakeLauncher(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "dbus-launch") << "#!/bin/sh\n";
    fs::permissions(folder / "dbus-launch", fs::perms::owner_all);
  }
  std::string Folder(const char* name) const { return (root_.path() / name).string(); }

  test::TempFolder root_;
  EnvironmentSetting address_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  EnvironmentSetting runtime_{"XDG_RUNTIME_DIR", (root_.path() / "runtime").string()};
  EnvironmentSetting path_{"PATH", (root_.path() / "bin").string() + ":" + (root_.path() / "more").string()};
};

TEST_F(SessionBusTest, NoAddressNoSocketAndNoLauncherIsUnreachableAndSkippedForAWhile) {
  EXPECT_FALSE(SessionBusReachable(Folder("fixed")));
  if (SessionBusReachable()) GTEST_SKIP() << "this machine has dbus-launch in its fixed folder";
  if (!ProcessHasOneThread()) GTEST_SKIP() << "another test left a thread running in this process";
  {
    const UnreachableSessionBusSkipped skipped;
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
  }
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "put back";
}

TEST_F(SessionBusTest, AnyWayToTheBusCountsAndIsLeftAlone) {
  struct Case {
    const char* what;
    void (*arrange)(SessionBusTest&);
  };
  const Case cases[] = {
      {"an address", [](SessionBusTest&) { ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere", 1); }},
      {"the user's socket",
       [](SessionBusTest& t) {
         fs::create_directories(t.Folder("runtime"));
         std::ofstream(fs::path(t.Folder("runtime")) / "bus");
       }},
      {"a launcher in the fixed folder", [](SessionBusTest& t) { t.MakeLauncher(t.Folder("fixed")); }},
      {"a launcher on the search path", [](SessionBusTest& t) { t.MakeLauncher(t.Folder("more")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"runtime", "fixed", "more"}) fs::remove_all(Folder(folder));
    const EnvironmentSetting address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    c.arrange(*this);
    EXPECT_TRUE(SessionBusReachable(Folder("fixed")));
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere", 1);
  {
    const UnreachableSessionBusSkipped untouched;
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nowhere");
  }
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nowhere");
}

TEST_F(SessionBusTest, WhileAnotherThreadRunsTheEnvironmentIsLeftAlone) {
  if (SessionBusReachable()) GTEST_SKIP() << "this machine has dbus-launch in its fixed folder";
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) (void)std::getenv("HOME");
  });
  EXPECT_FALSE(ProcessHasOneThread());
  {
    const UnreachableSessionBusSkipped untouched;
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

}  // namespace
}  // namespace velto::platform
