#pragma once
// The shell's test bench: the controls' big screen for whole dialogs, the
// project object types with one current project, the 128 MIDI players, a
// program folder with its Data folder, and scripted answers to boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/BigScreenTestSupport.h"
#include "kernel/FileBuffers.h"
#include "kernel/MessageBox.h"
#include "model/CurrentObjects.h"
#include "model/MidiPlayer.h"
#include "model/ObjectTypes.h"
#include "model/Project.h"
#include "model/SoundObjectSeams.h"
#include "realtime/MidiPlayerTable.h"

namespace velto::test {

class ShellTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ASSERT_TRUE(RegisterObjectTypes());
    ResetSoundObjectSeams();
    AttachMidiPlayerTable(players_);
    TheSoundObjectSeams().players = MidiPlayerTableForSoundObjects();
    ClearMidiPlayers();
    project_ = NewProjectObject();
    ASSERT_NE(project_, nullptr);
    SetCurrentProjectPointer(project_);
    ClearScriptedAnswers();
    const char* home = std::getenv("VELTO_HOME");
    ASSERT_NE(home, nullptr);
    programFolder_ = home;
    std::filesystem::create_directories(programFolder_ / "Data");
    ASSERT_NE(InitFileBuffers(), 0);
  }

  void TearDown() override {
    ClearScriptedAnswers();
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    AttachMidiPlayerTable(nullptr);
    ResetSoundObjectSeams();
    BigScreenTest::TearDown();
  }

  MidiPlayer& AddPlayer(std::int32_t index, const char* name) {
    InitMidiPlayer(&players_[index]);
    std::strcpy(players_[index].name, name);
    return players_[index];
  }

  // Saves the frame's area of the window for people to look at.
  static void SavePicture(const std::string& name, const Iactor& frame) {
    const Rect area = frame.Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/shell-" + name + ".bmp", area, WindowPixels(area));
  }

  MidiPlayer players_[kMidiPlayerCount] = {};
  Project* project_ = nullptr;
  std::filesystem::path programFolder_;
};

}  // namespace velto::test
