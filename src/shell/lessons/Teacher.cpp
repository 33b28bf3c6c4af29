/*
 * Runs a lesson session from the menu or at start-up: it rests the engine, checks that enough
 * object memory is left, hides the main windows, opens one full-screen frame and plays lessons in
 * it until the user leaves the list or a stop signal arrives. The setup is undone in reverse
 * order: media, frame, main windows, engine. The frame is a single shared object, so
 * OpenLessonFrame has to run before PlayLesson hands it to a player.
 */
#include "shell/lessons/Teacher.h"

#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "gui/screen/Frame.h"
#include "gui/skin/Layout.h"
#include "gui/screen/Screen.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/OsFind.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Reorganise.h"
#include "platform/system/StopSignals.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Transport.h"
#include "shell/developer/FullScreenTool.h"
#include "shell/lessons/LessonMedia.h"
#include "shell/lessons/LessonPlayer.h"
#include "shell/ShellSettings.h"
#include "shell/panel/TransportCommands.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr const char* kEditLesson = "@AF\\Lessons\\Edit.Lsn";

class LessonFrame final : public Frame {
 public:
  LessonFrame() {
    // Static because the frame keeps pointers to it after the constructor returns.
    static const std::int32_t kNoBorder = kGreyLayoutId;
    titleLayout = &kNoBorder;
    workLayout = &kNoBorder;
    castsShadow = 0;
  }
  std::int32_t Draw(FourCC) override {
    const Rect bounds = Bounds();
    BeginIactorDraw(*this, false);
    DrawLayout(GetLayout(&ShellLayouts[kTeacherOutterLayout]), 0, 0, 0, bounds.height, bounds.width);
    EndIactorDraw(*this);
    return 0;
  }
};

LessonFrame& TheLessonFrame() {
  static LessonFrame frame;
  return frame;
}

void OpenLessonFrame() {
  LessonFrame& frame = TheLessonFrame();
  // A frame still open is closed first, so that the new one takes the present screen size.
  if (frame.IsOpen()) CloseIactor(frame);
  SetupFrameSized(frame, nullptr, nullptr, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, nullptr);
  OpenIactor(frame, nullptr, 0, 0);
  ShowIactor(frame, true, true);
  UpdateScreen();
}

void PlayLesson(const char* path, LessonMedia& media) {
  LessonPlayer player(TheLessonFrame(), media);
  // When Begin fails, neither Pass nor End is called; the loop below does its work inside Pass.
  if (!player.Begin(path)) return;
  while (player.Pass()) {
  }
  player.End();
}

bool IsLessonName(const char* name) {
  // The part after the last dot must match whole, so A.LSN.BAK fails; the non-null dot is also
  // what FindLessonNames relies on when it cuts the extension off.
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && StrEqual(dot + 1, "LSN", 0);
}

void ChooseAndPlayLessons(LessonMedia& media) {
  std::vector<std::string> names = FindLessonNames();
  if (names.empty()) {
    Message("No Lessons found");
    return;
  }
  std::vector<const char*> texts;
  // These point into the strings of names, which must stay unchanged while the list is in use.
  for (const std::string& name : names) texts.push_back(name.c_str());
  // A stop signal ends the Teacher with the lesson it ended.
  while (platform::StopSignalReceived() == 0) {
    const std::int32_t chosen = ChooseFromListV(-1, -1, "Lessons", texts);
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(names.size())) return;
    char path[256];
    Format("%s%s.Lsn", path, kLessonFolder, names[static_cast<std::size_t>(chosen)].c_str());
    PlayLesson(path, media);
  }
}

// What the engine did before the Teacher came, so that it is put back so.
struct EngineRest {
  bool wasRunning = false;
};

// Notes whether the real-time engine ran before stopping it; playback of the sequencer is not
// noted, so WakeEngine leaves it stopped.
EngineRest RestEngine() {
  if (EngineIsPlaying()) StopSequencer(false);
  EngineRest rest{EngineRealTimeStarted()};
  if (rest.wasRunning) EngineStopRealTime(true);
  ReorganiseObjects();
  return rest;
}

void WakeEngine(const EngineRest& rest) {
  ReorganiseObjects();
  if (rest.wasRunning) EngineStartRealTime();
}

}  // namespace

std::vector<std::string> FindLessonNames() {
  std::vector<std::string> names;
  for (std::int32_t found = OsFindFiles('1', kLessonFolder, "*.Lsn");
       found != 0 && static_cast<std::int32_t>(names.size()) < kMaxListedLessons; found = OsFindFiles('N')) {
    if (FoundFile.folder != 0 || !IsLessonName(FoundFile.name)) continue;
    std::string name(FoundFile.name, std::strrchr(FoundFile.name, '.'));
    if (StrEqual(name.c_str(), "STARTUP", 0)) continue;
    names.push_back(name.substr(0, kMaxLessonNameLength));
  }
  // Ends the search also when the loop left early at 32 names.
  OsFindFiles('E');
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return StrCompare(a.c_str(), b.c_str(), -1, 0) < 0;
  });
  return names;
}

void RunLessons(const char* path) {
  const EngineRest rest = RestEngine();
  const std::int64_t top = static_cast<std::int64_t>(TheObjectMemory().TopFree());
  // With 6 MiB at the top, 5 MiB count as free, which passes the 4 MiB minimum and becomes the
  // media limit.
  const std::int64_t free = top - kTeacherMemoryReserve;
  if (free < kTeacherMemoryMinimum) {
    CommonMessage(kOutOfMemoryMessage);
    // The engine already rests here, so this early way out has to wake it too.
    WakeEngine(rest);
    return;
  }
  {
    // The main windows come back drawn at once when the lesson frame closes.
    const MainWindowsHidden hidden;
    OpenLessonFrame();
    {
      // The inner block releases the media before the frame closes.
      LessonMedia media;
      if (media.Reserve(std::min(free, kTeacherMediaLimit))) {
        if (path != nullptr) {
          PlayLesson(path, media);
        } else if (FileExists(kEditLesson)) {
          PlayLesson(kEditLesson, media);
        }
        ChooseAndPlayLessons(media);
      }
    }
    CloseIactor(TheLessonFrame());
  }
  WakeEngine(rest);
}

void OfferStartUpLesson() {
  if (TeachAtStartup == 0 || !FileExists(kStartUpLessonPath)) return;
  RunLessons(kStartUpLessonPath);
  // TeachAtStartup stays on for an answer other than No.
  Question_yn("Teach You on next startup ?");
  // The lesson lies in the program folder, which the user may not change:
  // the answer is the user's own setting.
  if (AnswerKey() == kNoKey) TeachAtStartup = 0;
}

void InstallTeacherActions() {
  SetUserFuncAction(kLessonsCode, [](FourCC) { RunLessons(nullptr); });
}

}  // namespace velto
