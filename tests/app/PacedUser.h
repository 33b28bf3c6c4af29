#pragma once
// The pace of a user in a whole-program test, and the program's run it
// watches: the user looks whenever the program reads its input, acts by the
// step it is at, and gives up when a step waits too long.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "SplashKey.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/InputWatch.h"
#include "controls/dialogs/MessageQuestion.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "platform/system/StopSignals.h"
#include "shell/Modules.h"
#include "shell/RunProgram.h"
#include "shell/ShellSettings.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "shell/Splash.h"

namespace velto::test {

// What the screen shows: the front window's title and, for a box, its
// lines, then the last box the program presented, for a failure to say what
// the program was waiting for.
inline std::string WhatTheScreenShowed() {
  std::string shown;
  if (const Frame* front = AsFrame(TopLevelList)) {
    shown = "the front window \"" + std::string(front->frameTitle.data()) + "\"";
    if (const auto* box = dynamic_cast<const MessageQuestion*>(front)) {
      shown += " says";
      for (std::int32_t i = 0; i < box->lineCount; ++i) shown += std::string(" \"") + box->Line(i) + "\"";
    }
    shown += "; ";
  }
  return shown + "the last box presented said \"" + LastShownBox().text + "\"";
}

// Whether the program's main loop runs: before it, the project on the
// screen may be one the start-up makes and drops (the song a test writes
// while the program starts), and what the user did to it is no work of the
// run; a click or a menu then may be dropped or go to the wrong window.
inline bool MainLoopRuns() { return RegularShutdown == kShutdownRunning; }

// Whether the main screen is up for its user: the main loop runs on a
// current project and the control panel is built. A test whose user
// answers a question of the start (a first run's, a missing player's)
// answers it before asking this.
inline bool MainScreenIsUp() { return MainLoopRuns() && CurrentProject() != nullptr && TheControlPanel().built; }

// Ends the test's process, and its process group when it leads one (the
// servers it started), once the program has not ended in time after its
// user gave up; the runner then counts a failure instead of waiting.
class EndAfterGivingUp {
 public:
  static constexpr std::chrono::seconds kGrace{30};

  explicit EndAfterGivingUp(std::string why) : watch_([this, why = std::move(why)] { Watch(why); }) {}
  ~EndAfterGivingUp() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    ended.notify_all();
    watch_.join();
  }
  EndAfterGivingUp(const EndAfterGivingUp&) = delete;
  EndAfterGivingUp& operator=(const EndAfterGivingUp&) = delete;

 private:
  void Watch(const std::string& why) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ended.wait_for(lock, kGrace, [this] { return ended_; })) return;
    std::fprintf(stderr, "The program did not end %lld s after its user gave up (%s): ending the test.\n",
                 static_cast<long long>(kGrace.count()), why.c_str());
    std::fflush(nullptr);
    if (::getpgrp() == ::getpid()) ::kill(0, SIGKILL);
    std::_Exit(1);
  }

  std::mutex mutex_;
  std::condition_variable ended;
  bool ended_ = false;
  std::thread watch_;
};

// A user's giving up at `step`: the failure names the step and what the
// screen showed (also left in `screen`), and the program is asked to stop
// as a stop signal would, so that every question ends as Cancel and the
// main loop quits. The watch it returns ends the test's process when the
// program has not ended a while later.
inline std::unique_ptr<EndAfterGivingUp> GiveUpOnTheRun(int step, std::string& screen) {
  screen = WhatTheScreenShowed();
  std::string why = "stuck at step " + std::to_string(step) + "; " + screen;
  ADD_FAILURE() << "The user gave up: " << why;
  platform::NoteStop(SIGTERM);
  return std::make_unique<EndAfterGivingUp>(std::move(why));
}

// The user's last step: "Quitting ..." answered "Quit without Save".
inline void QuitWithoutSave() {
  ClearScriptedAnswers();
  ScriptAnswers({1});
  EXPECT_EQ(DoUserFunc(kQuitCode), Outcome::Done);
}

// How often the program has rested in the run a user looks at: waited for
// input with nothing queued and nothing left to draw, its gesture handled.
inline std::uint64_t& ProgramRests() {
  static std::uint64_t rests = 0;
  return rests;
}

// Whether what a user's gesture set off has ended: true once `ready` holds
// and the program has rested since it first held (a drag's tracking, a wait
// for a second click, a redraw are over), so that the next gesture meets
// the program at rest, however slow the machine, instead of after a fixed
// pause that a slow machine may outlast.
class RestWatch {
 public:
  bool Settled(bool ready) {
    if (!ready) {
      restsWhenReady_.reset();
      return false;
    }
    if (!restsWhenReady_) restsWhenReady_ = ProgramRests();
    return ProgramRests() > *restsWhenReady_;
  }
  void Reset() { restsWhenReady_.reset(); }

 private:
  std::optional<std::uint64_t> restsWhenReady_;
};

// How a walk of several stages inside one step of a user went at a look:
// still waiting for its stage, a stage further, or at its end.
enum class Walk { Waiting, Stepped, Arrived };

// A gap between two looks of a user at the program's input longer than this
// was the program's (starting, loading, a slow machine), not the user's wait.
inline constexpr std::uint32_t kBusyGapMs = 5000;

// Steps of type `Step` (an enum whose `quit` step ends the program and
// whose `done` step is the last): Act runs at most every 50 ms and never
// inside itself; a step that waits longer than the patience gives up
// (GiveUpOnTheRun) and goes to `quit`. The `quit` step is the base's own:
// once the main loop runs and the user is ready to quit (ReadyToQuit), or
// has given up, it goes to `done` and quits without saving; Act never sees
// it. A program still running a patience after that is stopped too.
template <class Step>
class PacedUser {
 public:
  static constexpr std::uint32_t kPatienceMs = 30000;

  PacedUser(Step first, Step quit, Step done, std::uint32_t patienceMs = kPatienceMs)
      : step(first), stuckAt(done), patienceMs_(patienceMs), quit_(quit), done_(done) {}
  virtual ~PacedUser() = default;

  Step step;
  bool gaveUp = false;
  Step stuckAt;
  std::string screenWhenGivingUp;

  void Look() {
    if (busy_) return;
    const std::uint32_t now = TickCount();
    const std::uint32_t sinceLastLook = now - lastLook_;
    if (sinceLastLook < 50) return;
    lastLook_ = now;
    // The program looked at its input again after a long while (it was
    // starting, loading, or the machine was slow): that time was the
    // program's, not a wait of the user's, whose patience starts again now.
    if (since_ != 0 && sinceLastLook > kBusyGapMs) since_ = now;
    if (step == done_) {
      WatchTheEnd(now);
      return;
    }
    busy_ = true;
    if (since_ == 0) since_ = now;
    EndSplash(now);
    if (now - since_ > patienceMs_ && !gaveUp) GiveUp(now);
    if (step == quit_) {
      QuitOnceReady();
    } else {
      Act(now);
    }
    busy_ = false;
  }
  // The program's run is over: nothing is left to end.
  void RunEnded() { ending_.reset(); }

 protected:
  virtual void Act(std::uint32_t now) = 0;
  // Whether the quit step may quit now, say once a dialog the user closed
  // is gone; a user who gave up quits regardless.
  virtual bool ReadyToQuit() const { return true; }
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
    rest_.Reset();
  }
  // True once `ready` holds in this step and the program has rested since
  // (RestWatch).
  bool Settled(bool ready) { return rest_.Settled(ready); }
  // How long the present step has waited.
  std::uint32_t Waited(std::uint32_t now) const { return now - since_; }
  // The end of a drag whose button went down as the step began, paced as a
  // hand moves: the hand (anything with MoveTo and Button) moves to (y, x)
  // a pace after the press and lets go a pace after the move; true once it
  // let go.
  template <class Hand>
  bool PacedDragEnd(Hand& hand, std::int32_t y, std::int32_t x, std::uint32_t now) {
    if (movedAt_ == 0) {
      if (Waited(now) < kDragPaceMs) return false;
      hand.MoveTo(y, x);
      movedAt_ = now;
      return false;
    }
    if (now - movedAt_ < kDragPaceMs) return false;
    hand.Button(false);
    movedAt_ = 0;
    return true;
  }
  // True once `walk` arrived; each stage it took gives the step its
  // patience anew, as a step of its own would have.
  bool Walked(Walk walk, std::uint32_t now) {
    if (walk == Walk::Stepped) since_ = now;
    return walk == Walk::Arrived;
  }

 private:
  // The splash is ended with a key rather than waited for: pressed again
  // while it stays (a key that came before the window could take it is not
  // seen), but only early in its time, so that no key can come after it
  // ended by itself and reach the main window.
  void EndSplash(std::uint32_t now) {
    if (SplashEndingKey() == nullptr || !SplashIsOpen()) return;
    if (splashSeenAt_ == 0) splashSeenAt_ = now;
    if (now - splashSeenAt_ > kSplashSecondsToKey * 1000 || now - splashKeyAt_ < 250) return;
    splashKeyAt_ = now;
    SplashEndingKey()();
  }
  static constexpr std::uint32_t kSplashSecondsToKey = 1;

  static constexpr std::uint32_t kDragPaceMs = 200;
  std::uint32_t movedAt_ = 0;  // when PacedDragEnd moved the hand, 0 before

  // A quit before the main loop runs would close windows the loop has not
  // opened yet, and the program would go on without its user.
  void QuitOnceReady() {
    if (!gaveUp && !(MainLoopRuns() && ReadyToQuit())) return;
    step = done_;
    since_ = TickCount();
    QuitWithoutSave();
  }
  // The user has quit: a program still running a patience later has not
  // taken the quit (a box in the way, a question answered otherwise), and
  // is stopped as a stop signal would, with the screen in the failure,
  // instead of waiting for a user who has gone.
  void WatchTheEnd(std::uint32_t now) {
    if (ending_ != nullptr || now - since_ <= patienceMs_) return;
    gaveUp = true;
    ending_ = GiveUpOnTheRun(static_cast<int>(done_), screenWhenGivingUp);
  }
  void GiveUp(std::uint32_t now) {
    gaveUp = true;
    stuckAt = step;
    ending_ = GiveUpOnTheRun(static_cast<int>(step), screenWhenGivingUp);
    Advance(quit_, now);
  }

  std::uint32_t patienceMs_;
  RestWatch rest_;
  Step quit_;
  Step done_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
  std::uint32_t splashSeenAt_ = 0;
  std::uint32_t splashKeyAt_ = 0;
  std::unique_ptr<EndAfterGivingUp> ending_;
};

// The row of `code` in the pop-up of user-function group `group`, or -1.
inline std::int32_t MenuRowOf(int group, FourCC code) {
  const auto rows = UserFuncGroups()[static_cast<std::size_t>(group)].rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].code == code) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The pop-up list that has the focus once it is laid out, else null.
inline Chooser* OpenPopUpList() {
  auto* list = dynamic_cast<Chooser*>(FocusIactor);
  return list != nullptr && list->rowHeight > 0 ? list : nullptr;
}

// The song of eighths, unchanged: the usual song of a whole-program run.
inline bool WriteEighths(const std::filesystem::path& path) { return WriteEighthsSong(path); }

// `writeSong` makes the project `song` while the program starts (the object
// memory exists only then), before the first project is chosen.
inline void WriteSongAtStart(const std::filesystem::path& song,
                             bool (*writeSong)(const std::filesystem::path&) = WriteEighths) {
  std::filesystem::create_directories(song.parent_path());
  static std::filesystem::path project;
  static bool (*write)(const std::filesystem::path&) = nullptr;
  project = song;
  write = writeSong;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    return OutcomeOf(phase != kPhaseHot || write(project));
  }, nullptr);
}

// Runs the program on `project` while `user` looks whenever the program
// reads its input; returns the program's result.
template <class User>
int RunProgramLookedAt(User& user, const std::filesystem::path& project) {
  static User* looking = nullptr;
  looking = &user;
  TheInputWatch().pumped = [] {
    if (looking != nullptr) looking->Look();
  };
  TheInputWatch().resting = [](std::uint32_t) { ++ProgramRests(); };
  const int result = RunProgramWith(project);
  user.RunEnded();
  TheInputWatch().resting = nullptr;
  TheInputWatch().pumped = nullptr;
  looking = nullptr;
  return result;
}

// The two together with the default skin and the settings `more`: the
// usual whole-program run.
template <class User>
int RunProgramWithUser(User& user, const std::filesystem::path& song,
                       bool (*writeSong)(const std::filesystem::path&) = WriteEighths, const std::string& more = {}) {
  WriteUserSettings("GrafXFolder=Skins\\Default\r\n" + more);
  WriteSongAtStart(song, writeSong);
  return RunProgramLookedAt(user, song);
}

}  // namespace velto::test
