#pragma once
// The fixture of the whole-program tests that drive the real window through
// a virtual X server of their own: the program's seams, its settings at
// their defaults (as in a new process) and the default skin in the test's
// program folder before each test; the video driver, the display, the
// settings and the seams as they were after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ProgramRun.h"
#include "ProgramSettingsReset.h"
#include "app/ProgramSeams.h"
#include "arrange/ArrangeState.h"
#include "editors/state/EditorsState.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/Path.h"
#include "platform/window/Display.h"
#include "platform/window/MainWindow.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "sound/frame/SoundWindowState.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto::test {

class ProgramOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramSettings();
    ResetWindowState();
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) videoDriver_ = driver;
    // A developer's Wayland session must not reach the test's own X server.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY")) wayland_ = wayland;
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The instance lock lives in the runtime folder: a program another test
    // runs at the same time must not make this one a later instance.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) runtimeFolder_ = runtime;
    runtime_ = std::make_unique<TempFolder>();
    ::setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    ReadyProgramStart(std::getenv("VELTO_HOME"));
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ResetProgramSeams();
    platform::StopVideo();
    server_.reset();
    if (videoDriver_.empty()) {
      ::unsetenv("SDL_VIDEODRIVER");
    } else {
      ::setenv("SDL_VIDEODRIVER", videoDriver_.c_str(), 1);
    }
    ::unsetenv("DISPLAY");
    if (!wayland_.empty()) ::setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
    if (runtimeFolder_.empty()) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      ::setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);
    }
    runtime_.reset();
    ResetProgramSettings();  // the run's settings stay in their variables
  }

  // A 1024 x 768 server with SDL's video pointed at it; false when Xvfb
  // could not start.
  bool StartServer() {
    server_ = std::make_unique<XvfbServer>(1024, 768);
    if (!server_->Running()) return false;
    platform::StopVideo();  // an earlier test's video may still run on another driver
    ::setenv("DISPLAY", server_->Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }

  std::unique_ptr<XvfbServer> server_;

 private:
  // What windows keep of their own lives as long as the process, while a
  // real program starts each run in a new one.
  static void ResetWindowState() {
    ForgetMainWindowParts();
    ForgetSoundWindowState();
    ForgetWaveLaboDialogValues();
    ForgetEditorsState();
    ForgetArrangeState();
  }

  std::string videoDriver_;
  std::string wayland_;
  std::string runtimeFolder_;
  std::unique_ptr<TempFolder> runtime_;
};

}  // namespace velto::test
