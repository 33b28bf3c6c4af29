// Choose-A-Sound driven by keys and list events: a choice, a cancel that
// gives back the sound an audition changed, and auditions in the target.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/BigScreenTestSupport.h"
#include "controls/choosers/Chooser.h"
#include "gui/screen/Screen.h"
#include "kernel/memory/RawMemory.h"
#include "model/BasxModule.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/SoundObjectSeams.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

std::array<MidiPlayer, kMidiPlayerCount>& Players() {
  static std::array<MidiPlayer, kMidiPlayerCount> table{};
  return table;
}

class ChooseASound : public test::BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    ASSERT_TRUE(TheRawMemory().Allocate(kMinRawMemoryBytes));
    ASSERT_EQ(BasxInit(MakeCode("COLD")), Outcome::Done);
    for (MidiPlayer& player : Players()) std::memset(&player, 0, sizeof player);
    std::strcpy(Players()[0].name, "Bass Synth");
    std::strcpy(Players()[3].name, "Drums");
    ResetSoundObjectSeams();
    AttachMidiPlayerTable(Players().data());
    SoundPreviewMode = kPreviewInTarget;
  }
  void TearDown() override {
    AttachMidiPlayerTable(nullptr);
    ResetSoundObjectSeams();
    SoundPreviewMode = kAutoPreview;
    TheRawMemory().Release();
    BigScreenTest::TearDown();
  }
  // A click on the speaker of a row, as the list reports it.
  static void ClickSpeakerOf(std::int32_t row) {
    ASSERT_NE(TopLevelList, nullptr);
    MakeEvent(CurrentEvent, kChooser, kIconColumnClick1, 0, row);
    DispatchToIactor(*TopLevelList);
  }
  static PlayerId Player(std::uint32_t index) { return MakePlayerId(kMidiPlayerKind, index); }

  PlayerId sound_ = Player(0);
};

constexpr std::uint32_t kFlags = 0x80000001u;  // no player and the MIDI players
// Rows: 0 from disk, 1 separator, 2 "No Player", 3 separator, 4 "Bass Synth", 5 "Drums".

TEST_F(ChooseASound, TypingANameChoosesItsSound) {
  Idle().push_back([] {
    QueueKeyDown('d', 0, 0, 0, 0);
  });
  EXPECT_TRUE(ChooseSound(-1, -1, nullptr, &sound_, kFlags, 0));
  EXPECT_EQ(sound_, Player(3));
}

TEST_F(ChooseASound, CancelGivesBackTheSoundAnAuditionChanged) {
  Idle().push_back([this] {
    ClickSpeakerOf(5);
    EXPECT_EQ(sound_, Player(3));  // the target plays Drums for now
    ClickSpeakerOf(5);
    EXPECT_EQ(sound_, Player(0));  // a second click gives its own back
    ClickSpeakerOf(2);
    EXPECT_EQ(sound_, NoPlayerId);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_FALSE(ChooseSound(-1, -1, "Players", &sound_, kFlags, 0));
  EXPECT_EQ(sound_, Player(0));
}

TEST_F(ChooseASound, LookOfTheList) {
  Idle().push_back([] {
    UpdateScreen();
    ASSERT_NE(TopLevelList, nullptr);
    const Rect whole = TopLevelList->Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/shell-choose-a-sound.bmp", whole, WindowPixels(whole));
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_FALSE(ChooseSound(-1, -1, "Players", &sound_, kFlags, 0));
}

}  // namespace
}  // namespace velto
