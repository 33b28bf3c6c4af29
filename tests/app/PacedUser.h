#pragma once
// The pace of a user in a whole-program test, and the program's run it
// watches: the user looks whenever the program reads its input, acts by the
// step it is at, and gives up when a step waits too long.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "gui/InputSeams.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/system/OsClock.h"
#include "shell/Modules.h"
#include "shell/commands/UserFuncMenus.h"
#include "shell/commands/UserFunctions.h"

namespace velto::test {

// Steps of type `Step` (an enum whose `quit` step ends the program and
// whose `done` step is the last): Act runs at most every 50 ms and never
// inside itself; a step that waits longer than the patience gives up and
// goes to `quit`.
template <class Step>
class PacedUser {
 public:
  static constexpr std::uint32_t kPatienceMs = 30000;

  PacedUser(Step first, Step quit, Step done) : step(first), stuckAt(done), quit_(quit), done_(done) {}
  virtual ~PacedUser() = default;

  Step step;
  bool gaveUp = false;
  Step stuckAt;

  void Look() {
    if (step == done_ || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < 50) return;
    lastLook_ = now;
    busy_ = true;
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != quit_) {
      gaveUp = true;
      stuckAt = step;
      Advance(quit_, now);
    }
    Act(now);
    busy_ = false;
  }

 protected:
  virtual void Act(std::uint32_t now) = 0;
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  // How long the present step has waited.
  std::uint32_t Waited(std::uint32_t now) const { return now - since_; }

 private:
  Step quit_;
  Step done_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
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

// The user's last step: "Quitting ..." answered "Quit without Save".
inline void QuitWithoutSave() {
  ClearScriptedAnswers();
  ScriptAnswers({1});
  DoUserFunc(MakeCode("YSQT"));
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
  static void (*programPump)() = nullptr;
  static User* looking = nullptr;
  looking = &user;
  programPump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    programPump();
    if (looking != nullptr) looking->Look();
  };
  const int result = RunProgramWith(project);
  TheInputSeams().pumpMessages = programPump;
  looking = nullptr;
  return result;
}

// The two together with the default skin: the usual whole-program run.
template <class User>
int RunProgramWithUser(User& user, const std::filesystem::path& song,
                       bool (*writeSong)(const std::filesystem::path&) = WriteEighths) {
  WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  WriteSongAtStart(song, writeSong);
  return RunProgramLookedAt(user, song);
}

}  // namespace velto::test
