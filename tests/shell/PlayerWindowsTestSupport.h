#pragma once
// The shell's test bench: the controls' big screen for whole dialogs, the
// project object types with one current project, the 128 MIDI players, a
// program folder with its Data folder, and scripted answers to boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/BigScreenTestSupport.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/Path.h"
#include "kernel/memory/RawMemory.h"
#include "model/BasxModule.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/MidiPlayerTable.h"
#include "shell/MainWindowParts.h"
#include "shell/sounds/SoundList.h"

namespace velto::test {

class PlayerWindowsTest : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ASSERT_TRUE(RegisterObjectTypes());
    ForgetMainWindowParts();
    ResetSoundObjectSeams();
    AttachMidiPlayerTable(players_);
    ClearMidiPlayers();
    project_ = NewProjectObject();
    ASSERT_NE(project_, nullptr);
    SetCurrentProjectPointer(project_);
    ClearScriptedAnswers();
    GuiIsUp = -1;  // boxes take the scripted answers
    const char* home = std::getenv("VELTO_HOME");
    ASSERT_NE(home, nullptr);
    programFolder_ = home;
    std::filesystem::create_directories(programFolder_ / "Data");
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    // The sound fields and Choose-A-Sound fill the BASX module's sound list.
    ASSERT_TRUE(TheRawMemory().Allocate(1u << 20));
    ASSERT_EQ(BasxInit(MakeCode("COLD")), Outcome::Done);
    // And its start, as each run of the program makes it: the clipboards
    // empty (what they held lay in the object memory an earlier test had).
    ASSERT_EQ(BasxInit(MakeCode("HOT!")), Outcome::Done);
  }

  void TearDown() override {
    if (skinned_) {
      FreeGraphics();
      GrafXFolder[0] = '\0';
    }
    ClearScriptedAnswers();
    GuiIsUp = 0;
    while (Project* project = ProjectList()) DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    AttachMidiPlayerTable(nullptr);
    ResetSoundObjectSeams();
    ForgetMainWindowParts();
    TheRawMemory().Release();
    BigScreenTest::TearDown();
  }

  // The skin the program starts with, its fonts, icons and templates
  // included; the test frees it (FreeGraphics) and clears GrafXFolder.
  void UseDefaultSkin() {
    const std::filesystem::path skin = programFolder_ / "Skins" / "Default";
    std::filesystem::create_directories(skin);
    std::filesystem::copy(VELTO_DEFAULT_SKIN_DIR, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::strcpy(GrafXFolder, "Skins\\Default");
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
  }

  // Pictures show the dialogs as the program draws them, with the default
  // skin, freed again after the test.
  void WithSkin() {
    skinned_ = true;
    UseDefaultSkin();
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

  // The front window, and the objects inside it.
  static Frame* FrontFrame() { return AsFrame(TopLevelList); }
  // The front window once its run takes input again (a closed pop-up's run
  // may not have ended yet); null, and the step runs again, before that.
  static Frame* ReadyFrontFrame() {
    Frame* frame = FrontFrame();
    const bool ready = frame != nullptr && frame->enableCount > 0 && (FocusIactor == nullptr || FocusIactor->frame == frame);
    RetryLater() = !ready;
    return ready ? frame : nullptr;
  }
  template <class T>
  static T* FindInside(Iactor* root, const std::function<bool(T&)>& match) {
    for (Iactor* child = root != nullptr ? root->firstChild : nullptr; child != nullptr; child = child->nextSibling) {
      if (auto* object = dynamic_cast<T*>(child); object != nullptr && match(*object)) return object;
      if (T* inner = FindInside<T>(child, match)) return inner;
    }
    return nullptr;
  }
  static Button* ButtonWithCode(Iactor* root, FourCC code) {
    return FindInside<Button>(root, [code](Button& b) { return b.code == static_cast<std::int32_t>(code); });
  }
  // The next dialog's first field gets `value` (when not negative) and its
  // OK or Cancel button is clicked.
  static void AnswerNextDialog(bool ok, std::int32_t value = -1) {
    Idle().push_back([ok, value] {
      Frame* frame = ReadyFrontFrame();
      if (frame == nullptr) return;
      if (value >= 0) SetUpdaterValue(*FindInside<Updater>(frame, [](Updater&) { return true; }), value);
      UpdateScreen();
      QueueClickOn(*ButtonWithCode(frame, ok ? kOkButtonCode : kCancelButtonCode));
    });
  }
  static Updater* FieldLabelled(Iactor* root, const std::string& label) {
    return FindInside<Updater>(root, [&](Updater& u) { return u.label != nullptr && label == u.label; });
  }
  // The texts of a list's rows in order.
  static std::vector<std::string> RowTexts(ChooserEntries& list) {
    std::vector<std::string> texts;
    ChooserEntry entry;
    for (bool more = NextChooserEntry(list, '1', entry); more; more = NextChooserEntry(list, 'N', entry)) {
      texts.emplace_back(entry.text.data());
    }
    return texts;
  }
  // Chooses row n of the pop-up list that has the focus; false when none has.
  static bool ChooseInPopUp(std::int32_t n) {
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    if (list == nullptr) return false;
    SetChooserPosition(*list, 0, n, false);
    ChooseCurrentEntry(*list);
    return true;
  }

  // Chooses a sound in a sound field as the keys and the pull-down do: by
  // its position in the sorted sound list while the field has the focus.
  static void ChooseInSoundField(Updater& field, PlayerId sound) {
    if (FocusIactor != &field) SetFocus(field, true);
    const std::int32_t position = SoundListPosition(sound);
    ASSERT_GE(position, 0) << std::hex << sound << " is not in the field's list";
    SetUpdaterValue(field, position);
  }

  MidiPlayer players_[kMidiPlayerCount] = {};
  bool skinned_ = false;
  Project* project_ = nullptr;
  std::filesystem::path programFolder_;
};

}  // namespace velto::test
