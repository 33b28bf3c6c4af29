// The desk in the Sound Frame with the skins the program ships: its three
// sections as people see them, clicks on the strips, the keys, and the
// periodic redraw drawing only what changed.
#include <gtest/gtest.h>

#include <cstring>

#include "MixingDeskFixture.h"
#include "gui/canvas/Canvas.h"
#include "model/AudioPlugIn.h"
#include "sound/mixer/MixerChannelChooser.h"

namespace velto::test {
namespace {

class DeskWindowTest : public MixingDeskTest {
 protected:
  void SetUp() override {
    MixingDeskTest::SetUp();
    if (HasFatalFailure()) return;
    PlugInSeams& host = TheSoundObjectSeams().plugIns;
    host.instanceSize = [](FourCC) { return static_cast<std::int32_t>(sizeof(AudioPlugIn)); };
    host.initInstance = [](AudioPlugIn*, FourCC) { return true; };
    host.message = [](AudioPlugIn*, FourCC) {};
    host.name = [](const AudioPlugIn*) { return "Reverb I"; };
  }

  // A desk with something in every kind of place.
  void FillDesk() {
    MixerStripSettings& m = project_->mixer;
    for (int section = 0; section < 3; ++section) {
      ASSERT_NE(SetMixerSlotPlugin(project_, section, 0, 0, MakeCode("Rvb1"), nullptr), nullptr);
      m.faderPosition[section][0] = 3;
      m.pads[section][0] = {0.9f, 0.1f, 0.6f, 0.8f, 0.5f, 0.4f};
      m.muteSolo[section][3][0] = 1;
      m.muteSolo[section][5][1] = 1;
      m.slots[section][6][2] = kSlotPlugInEntry + 0;
    }
    m.slots[0][0][2] = kSlotSendEntry + 1;
    m.sendVolume[0][0][2] = 0.7f;
    m.slots[1][0][4] = kSlotSendEntry + 6;
    m.sendVolume[1][0][4] = 0.3f;
    m.output[0][0] = 2;
    m.output[2][0] = 40;  // no such device pair
    std::strcpy(m.names[0][1], "Drums");
  }

  static std::int32_t CopiesWhile(void (*action)()) {
    static std::int32_t copies = 0;
    copies = 0;
    SetCopyObserver([](std::int32_t, std::int32_t) { ++copies; });
    action();
    SetCopyObserver(nullptr);
    return copies;
  }
};

TEST_F(DeskWindowTest, ThreeSectionsInBothSkins) {
  for (const char* skin : {"Default", "Light"}) {
    UseSkin(skin);
    if (HasFatalFailure()) return;
    FillDesk();
    if (HasFatalFailure()) return;
    for (const int section : {0, 1, 2}) {
      TheAudioMixingDesk().section = section;
      Open();
      EXPECT_EQ(SoundFrameHost().editorCode, kAudioMixingDeskCode);
      EXPECT_STREQ(SoundFrame().frameTitle.data(), MixingDeskTitle(section));
      const char* names[] = {"Channels", "AuxGroups", "Outputs"};
      ExpectDeskMatches(std::string("desk-") + skin + "-" + names[section]);
    }
    CloseFrameClient(SoundFrame());
    CloseIactor(SoundFrame());
    FreeMainTemplates();
    FreeGraphics();
  }
}

TEST_F(DeskWindowTest, ClicksMoveTheFaderOpenTheChooserAndSelectStrips) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  RecordSlotChoices();
  Open();
  AudioMixingDesk& desk = TheAudioMixingDesk();
  ASSERT_EQ(desk.SelectedStrip(), 0);

  EXPECT_EQ(ClickField(0, MakeCode("lbl4")), kHandled);
  EXPECT_EQ(project_->mixer.faderPosition[0][0], 4) << "the fader stage now runs before slot 4";

  EXPECT_EQ(ClickField(0, MakeCode("sl_5")), kHandled);
  ASSERT_EQ(Chosen().size(), 1u);
  EXPECT_EQ(Chosen()[0].section, 0);
  EXPECT_EQ(Chosen()[0].strip, 0);
  EXPECT_EQ(Chosen()[0].slot, 5);

  EXPECT_EQ(ClickField(3, MakeCode("mutr")), kHandled);
  EXPECT_EQ(project_->mixer.muteSolo[0][3][0], 1) << "a narrow strip's mute button";
  EXPECT_EQ(desk.SelectedStrip(), 0);
  EXPECT_EQ(ClickField(0, MakeCode("solr")), kHandled);
  EXPECT_EQ(project_->mixer.muteSolo[0][0][1], 1);
  EXPECT_EQ(project_->mixer.muteSolo[0][3][0], 2);

  EXPECT_EQ(ClickField(6, MakeCode("name")), kHandled);
  EXPECT_EQ(desk.SelectedStrip(), 6) << "a click elsewhere on a narrow strip makes it the hot strip";
  EXPECT_GT(DeskFieldRect(6, MakeCode("sl_0")).width, 0) << "the hot strip has slot texts";
  EXPECT_EQ(DeskFieldRect(0, MakeCode("sl_0")).width, 0) << "a narrow strip has none";
}

TEST_F(DeskWindowTest, ArrowKeysStopAtTheEndsAndSectionButtonsSwitch) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  AudioMixingDesk& desk = TheAudioMixingDesk();
  Key(desk, kKeyArrowLeft);
  EXPECT_EQ(desk.SelectedStrip(), 0);
  for (int i = 0; i < 9; ++i) Key(desk, kKeyArrowRight);
  EXPECT_EQ(desk.SelectedStrip(), 7);
  Key(desk, kKeyArrowLeft);
  EXPECT_EQ(desk.SelectedStrip(), 6);

  Button* aux = FindBarButton(desk.sectionBar, static_cast<std::int32_t>(MakeCode("aux")));
  ASSERT_NE(aux, nullptr);
  const Rect b = aux->Bounds();
  ScriptedInput::steps.push_back({b.top + 2, b.left + 2, 0, 5, {}});
  Click(*aux, b.top + b.height / 2, b.left + b.width / 2);
  EXPECT_EQ(desk.section, kAuxSection);
  EXPECT_EQ(desk.SelectedStrip(), 0) << "each section keeps its own selection";
  EXPECT_TRUE(aux->IsOn());
  EXPECT_STREQ(SoundFrame().frameTitle.data(), "Audio Mixing Desk : Aux-Groups Section");
  EXPECT_EQ(SelectMixingDeskSection(kChannelsSection, -1), kHandled);
  EXPECT_EQ(desk.SelectedStrip(), 6);
}

TEST_F(DeskWindowTest, ThePeriodicRedrawDrawsOnlyWhatChanged) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  project_->mixer.slots[0][0][1] = kSlotSendEntry + 2;
  Open();
  RefreshMixingDesk();
  EXPECT_EQ(CopiesWhile(RefreshMixingDesk), 0) << "nothing changed, nothing drawn";
  const std::vector<ColourWord> before = DeskPixels();
  project_->mixer.pads[0][0].mainVolume = 0.2f;
  EXPECT_GT(CopiesWhile(RefreshMixingDesk), 0);
  EXPECT_NE(DeskPixels(), before) << "the main marker moved";
  project_->mixer.sendVolume[0][0][1] = 0.9f;
  project_->mixer.muteSolo[0][4][0] = 1;
  EXPECT_GT(CopiesWhile(RefreshMixingDesk), 0);
  EXPECT_EQ(TheAudioMixingDesk().muteShown[4], 1);
  EXPECT_FLOAT_EQ(TheAudioMixingDesk().knobCache[1], 0.9f);
  EXPECT_EQ(CopiesWhile(RefreshMixingDesk), 0);
}

TEST_F(DeskWindowTest, ChannelChooserCodes) {
  struct Case {
    FourCC code;
    std::int32_t row;  // chosen row, -1: the list is left
    std::int32_t result;
  };
  const Case cases[] = {{MakeCode("out"), 0, -1}, {MakeCode("out"), 3, 2},  {MakeCode("chan"), -1, -2},
                        {MakeCode("OUT"), 0, 0},  {MakeCode("AUX"), 7, 7},  {MakeCode("CHAN"), -1, -1}};
  for (const Case& c : cases) {
    Idle().push_back([row = c.row] {
      auto* list = dynamic_cast<Chooser*>(FocusIactor);
      RetryLater() = list == nullptr;
      if (list == nullptr) return;
      if (row >= 0) {
        ChooseInPopUp(row);
      } else {
        Key(*list, kKeyEscape);
      }
    });
    EXPECT_EQ(ChooseMixerChannel(10, 10, nullptr, c.code), c.result) << c.row;
    Idle().clear();
  }
}

}  // namespace
}  // namespace velto::test
