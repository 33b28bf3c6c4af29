// The desk in the Sound Frame with the skins the program ships: its three
// sections as people see them, clicks on the strips, the keys, and the
// periodic redraw drawing only what changed.
#include <gtest/gtest.h>

#include <cstring>

#include "MixingDeskFixture.h"
#include "gui/canvas/Canvas.h"
#include "model/objects/AudioPlugIn.h"
#include "editing/session/SoundFocus.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Patch.h"
#include "realtime/mix/PeakMeter.h"
#include "sound/mixer/MixerChannelChooser.h"

namespace velto::test {
namespace {

// Each test drives the one shared desk, TheAudioMixingDesk(), through the Sound Frame: it picks a
// skin, writes project_->mixer where it needs a starting state, opens the desk, sends clicks or
// keys, and reads back the mixer, the desk's own fields or the drawn pixels. The mixer is indexed
// by section, then strip, then slot or side. Since the desk keeps its section and selection
// between steps, the order of steps inside a test matters.
class DeskWindowTest : public MixingDeskTest {
 protected:
  void SetUp() override {
    MixingDeskTest::SetUp();
    // A fatal failure in the base only returns from the base's own function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    InstallPlainPlugIns([](const AudioPlugIn*) { return "Reverb I"; });
  }

  // A desk with something in every kind of place.
  void FillDesk() {
    // The ASSERT below leaves only this function, so a caller must check HasFatalFailure() after
    // calling it.
    MixerStripSettings& m = project_->mixer;
    for (int section = 0; section < 3; ++section) {
      ASSERT_NE(SetMixerSlotPlugin(project_, section, 0, 0, MakeCode("Rvb1"), nullptr), nullptr);
      m.faderPosition[section][0] = 3;
      m.pads[section][0] = {0.9f, 0.1f, 0.6f, 0.8f, 0.5f, 0.4f};
      // The last index picks the button: 0 is mute, 1 is solo. Strip 3 is muted and strip 5 soloed
      // in each section.
      m.muteSolo[section][3][0] = 1;
      m.muteSolo[section][5][1] = 1;
      m.slots[section][6][2] = kSlotPlugInEntry + 0;
    }
    // A send takes two writes: the slot holds the entry code plus the send's number, and its level
    // sits at the same section, strip and slot in sendVolume.
    m.slots[0][0][2] = kSlotSendEntry + 1;
    m.sendVolume[0][0][2] = 0.7f;
    m.slots[1][0][4] = kSlotSendEntry + 6;
    m.sendVolume[1][0][4] = 0.3f;
    m.output[0][0] = 2;
    m.output[2][0] = 40;  // no such device pair
    std::strcpy(m.names[0][1], "Drums");
  }

  // Counts the copies made while the action runs. The counter is static so that the captureless
  // observer can reach it, which is why it is set back to zero on each call. The observer is taken
  // out before returning, so later drawing is not counted.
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
      // Open() shows whichever section the desk holds, so the section is set first. Two skins and
      // three sections give six pictures, such as "desk-Light-Outputs".
      TheAudioMixingDesk().section = section;
      Open();
      EXPECT_EQ(SoundFrameHost().editorCode, kAudioMixingDeskCode);
      EXPECT_STREQ(SoundFrame().frameTitle.data(), MixingDeskTitle(section));
      const char* names[] = {"Channels", "AuxGroups", "Outputs"};
      ExpectDeskMatches(std::string("desk-") + skin + "-" + names[section]);
    }
    // The second pass must build its desk from the other skin, so the window and frame are closed
    // first and then the templates and graphics they were drawn with are freed.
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

  // Strip 0 is the hot one here and strip 3 a narrow one. The mute button acts on its own strip
  // without moving the selection, which the next check but one confirms.
  EXPECT_EQ(ClickField(3, MakeCode("mutr")), kHandled);
  EXPECT_EQ(project_->mixer.muteSolo[0][3][0], 1) << "a narrow strip's mute button";
  EXPECT_EQ(desk.SelectedStrip(), 0);
  // Soloing strip 0 also turns strip 3's mute value from 1 into 2, so code reading muteSolo must
  // not expect just 0 and 1.
  EXPECT_EQ(ClickField(0, MakeCode("solr")), kHandled);
  EXPECT_EQ(project_->mixer.muteSolo[0][0][1], 1);
  EXPECT_EQ(project_->mixer.muteSolo[0][3][0], 2);

  EXPECT_EQ(ClickField(6, MakeCode("name")), kHandled);
  EXPECT_EQ(desk.SelectedStrip(), 6) << "a click elsewhere on a narrow strip makes it the hot strip";
  // The layout follows the selection: a field that a strip doesn't show reports width 0. The slot
  // texts have therefore moved from strip 0 to strip 6.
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
  // Nine presses from strip 0 are more than the strips to the right, so the selection stops at 7.
  // The single step back then lands on 6, which shows that the surplus presses were not stored up.
  for (int i = 0; i < 9; ++i) Key(desk, kKeyArrowRight);
  EXPECT_EQ(desk.SelectedStrip(), 7);
  Key(desk, kKeyArrowLeft);
  EXPECT_EQ(desk.SelectedStrip(), 6);

  Button* aux = FindBarButton(desk.sectionBar, static_cast<std::int32_t>(MakeCode("aux")));
  ASSERT_NE(aux, nullptr);
  const Rect b = aux->Bounds();
  // Queued before the click that consumes it: a step with no button held, which ends the press
  // over the button.
  ScriptedInput::steps.push_back({b.top + 2, b.left + 2, 0, 5, {}});
  Click(*aux, b.top + b.height / 2, b.left + b.width / 2);
  EXPECT_EQ(desk.section, kAuxSection);
  EXPECT_EQ(desk.SelectedStrip(), 0) << "each section keeps its own selection";
  EXPECT_TRUE(aux->IsOn());
  EXPECT_STREQ(SoundFrame().frameTitle.data(), "Audio Mixing Desk : Aux-Groups Section");
  // Strip -1 leaves the section's selection alone, so Channels comes back with strip 6 as the
  // arrow keys left it.
  EXPECT_EQ(SelectMixingDeskSection(kChannelsSection, -1), kHandled);
  EXPECT_EQ(desk.SelectedStrip(), 6);
}

TEST_F(DeskWindowTest, ThePeriodicRedrawDrawsOnlyWhatChanged) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  project_->mixer.slots[0][0][1] = kSlotSendEntry + 2;
  Open();
  // This first pass takes up whatever opening the desk left to draw. Only after it can the next
  // pass be expected to copy nothing.
  RefreshMixingDesk();
  EXPECT_EQ(CopiesWhile(RefreshMixingDesk), 0) << "nothing changed, nothing drawn";
  const std::vector<ColourWord> before = DeskPixels();
  project_->mixer.pads[0][0].mainVolume = 0.2f;
  EXPECT_GT(CopiesWhile(RefreshMixingDesk), 0);
  EXPECT_NE(DeskPixels(), before) << "the main marker moved";
  // Two unrelated changes must be caught by one pass: the send level in slot 1 of the hot strip
  // and the mute of narrow strip 4. The caches checked below hold what was last drawn, and the
  // final pass finds them up to date.
  project_->mixer.sendVolume[0][0][1] = 0.9f;
  project_->mixer.muteSolo[0][4][0] = 1;
  EXPECT_GT(CopiesWhile(RefreshMixingDesk), 0);
  EXPECT_EQ(TheAudioMixingDesk().muteShown[4], 1);
  EXPECT_FLOAT_EQ(TheAudioMixingDesk().knobCache[1], 0.9f);
  EXPECT_EQ(CopiesWhile(RefreshMixingDesk), 0);
}

TEST_F(DeskWindowTest, ChannelChooserCodes) {
  struct Case {
    // Case matters in the code. In lower case the list has an extra first row for no channel, so
    // row 3 gives 2 and row 0 gives -1, and leaving the list must give -2 to stay distinct. In
    // upper case the row is the result and leaving gives -1.
    FourCC code;
    std::int32_t row;  // chosen row, -1: the list is left
    std::int32_t result;
  };
  const Case cases[] = {{MakeCode("out"), 0, -1}, {MakeCode("out"), 3, 2},  {MakeCode("chan"), -1, -2},
                        {MakeCode("OUT"), 0, 0},  {MakeCode("AUX"), 7, 7},  {MakeCode("CHAN"), -1, -1}};
  for (const Case& c : cases) {
    AnswerNextPopUp(c.row);
    EXPECT_EQ(ChooseMixerChannel(10, 10, nullptr, c.code), c.result) << c.row;
    // Drops any answer still queued, so it can't reach the next case's list.
    Idle().clear();
  }
}

TEST_F(DeskWindowTest, ThePadDragMovesTheNearestMarker) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  const Rect pad = DeskFieldRect(0, MakeCode("2Dvp"));
  const Rect area = TheAudioMixingDesk().strips.Bounds();
  const float unity = 100.0f / 127.0f;
  // The drag is 6 pixels up and 8 right, turned into shares of the pad's size because volume and
  // pan run over its height and width. On a pad 60 pixels high the volume would rise by 0.1.
  const float up = 6.0f / static_cast<float>(pad.height), right = 8.0f / static_cast<float>(pad.width);
  const struct {
    const char* what;
    ModifierBytes held;
    float volume, pan;
  } cases[] = {{"plain: the main volume only", {}, unity + up, 0.5f},
               {"Shift: the balance too", {-1, 0, 0, 0}, unity + up, 0.5f + right},
               {"Control: a quarter", {0, -1, 0, 0}, unity + up / 4.0f, 0.5f}};
  for (const auto& c : cases) {
    // Back to the default markers, so each case starts from the same point and the expected values
    // don't add up.
    project_->mixer.pads[0][0] = DefaultStripPad();
    const PadPoint main = PadMarkerCentre(pad, unity, 0.5f);
    const std::int32_t y = area.top + main.y, x = area.left + main.x;
    // The first step moves with the button down, the second lets go at the same place. Both carry
    // the case's modifiers, so the keys stay held for the whole drag.
    ScriptedInput::steps.push_back({y - 6, x + 8, kLeftButton, 5, c.held});
    ScriptedInput::steps.push_back({y - 6, x + 8, 0, 5, c.held});
    Click(TheAudioMixingDesk().strips, y, x);
    const MixerStripPad& now = project_->mixer.pads[0][0];
    EXPECT_NEAR(now.mainVolume, c.volume, 1e-6) << c.what;
    EXPECT_NEAR(now.mainPan, c.pan, 1e-6) << c.what;
    EXPECT_FLOAT_EQ(now.leftVolume, unity) << c.what;
    EXPECT_FLOAT_EQ(now.rightPan, 1.0f) << c.what;
  }
  // The last case ends with Control held; this lets it go for whatever runs next.
  HoldModifiers({});
}

TEST_F(DeskWindowTest, TheOutputListStoresNoneAndALeftListKeepsTheOutput) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  project_->mixer.output[0][0] = 3;
  // Rows are one ahead of outputs, because row 0 is None: row 6 stores 5 and row 0 stores -1. The
  // row -1 means the list was left, and must not be mistaken for the stored -1.
  const auto choose = [](std::int32_t row) {
    AnswerNextPopUp(row);
    ClickField(0, MakeCode("o_sl"));
    Idle().clear();
  };
  choose(-1);
  EXPECT_EQ(project_->mixer.output[0][0], 3) << "a left list changes nothing";
  choose(6);
  EXPECT_EQ(project_->mixer.output[0][0], 5);
  choose(0);
  EXPECT_EQ(project_->mixer.output[0][0], -1) << "None is no output";
}

TEST_F(DeskWindowTest, TheSlotMenuInsertsAndDeletes) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  project_->mixer.slots[0][0][2] = kSlotSendEntry + 1;
  project_->mixer.slots[0][0][3] = kSlotSendEntry + 2;
  const auto menu = [](int slot, std::int32_t row) {
    // The click doesn't return until the pop-up is answered, so the choice is queued beforehand.
    // It asks to be run again as long as the pop-up can't take it.
    Idle().push_back([row] {
      RetryLater() = !ChooseInPopUp(row);
    });
    ClickField(0, MakeCode("sl_0") + static_cast<std::uint32_t>(slot), true);
    Idle().clear();
  };
  // With sends 1 and 2 in slots 2 and 3, Insert at slot 2 empties it and pushes them to slots 3
  // and 4. Delete at slot 3 then removes send 1 and draws send 2 back from 4 to 3, leaving 4
  // empty.
  menu(2, 0);  // Insert
  EXPECT_EQ(project_->mixer.slots[0][0][2], 0u);
  EXPECT_EQ(project_->mixer.slots[0][0][3], kSlotSendEntry + 1);
  EXPECT_EQ(project_->mixer.slots[0][0][4], kSlotSendEntry + 2);
  menu(3, 1);  // Delete
  EXPECT_EQ(project_->mixer.slots[0][0][3], kSlotSendEntry + 2);
  EXPECT_EQ(project_->mixer.slots[0][0][4], 0u);
}

TEST_F(DeskWindowTest, ClipLightsLatchOnlyInTheOutputs) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  AudioMixingDesk& desk = TheAudioMixingDesk();
  for (const int section : {kChannelsSection, kOutputsSection}) {
    desk.section = section;
    Open();
    // The meters are shared by the sections, so the first round's overload is wiped before the
    // second.
    for (PeakMeter& meter : MixerStripMeters().meters) InitPeakMeter(meter);
    // Strip 1 gets a left peak above full scale and a low right one. clipShown holds two lights a
    // strip, so strip 1's left light is at index 2, while clipLatch is indexed by strip and side.
    PutPeakMeter(MixerStripMeters().meters[1], 1.5f, 0.2f);
    RefreshMixingDesk();
    EXPECT_EQ(desk.clipShown[2], 1) << section << ": the light is on";
    for (int pass = 0; pass < 3; ++pass) {
      SetTestTicks(TestTicks() + 600);  // the overload is long past
      RefreshMixingDesk();
    }
    EXPECT_EQ(desk.clipShown[2], section == kOutputsSection ? 1 : 0) << section;
    EXPECT_EQ(desk.clipLatch[section][1][0], section == kOutputsSection ? 1 : 0) << section;
  }
  // The user clears a latched light: Shift and a click on the narrow strip's meter.
  const Rect meter = DeskFieldRect(1, MakeCode("x_vu"));
  const Rect area = desk.strips.Bounds();
  CurrentEvent = {};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, area.top + meter.top + 2, area.left + meter.left + 2, 0);
  // Set after MakeEvent has filled the event, and with no mouse button down, so the click is over
  // as soon as it is handled.
  CurrentEvent.shift = -1;
  CursorState.buttons = 0;
  EXPECT_EQ(DispatchToIactor(desk.strips), kHandled);
  EXPECT_EQ(desk.clipLatch[kOutputsSection][1][0], 0);
  EXPECT_EQ(desk.SelectedStrip(), 0) << "the click only cleared the light";
}

// The sound made current shows its strip while the desk is the Sound
// Frame's window: a desk strip's own, a patch's output channel.
TEST_F(DeskWindowTest, TheCurrentSoundShowsItsStrip) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  SetShowDeskStrip([](int section, int strip) { SelectMixingDeskSection(section, strip); });
  AudioMixingDesk& desk = TheAudioMixingDesk();
  MakeSoundCurrent(MixerPlayerId(kAuxSection, 5, kMixerStripItself), -1, false);
  EXPECT_EQ(desk.section, kAuxSection);
  EXPECT_EQ(desk.SelectedStrip(), 5);
  // A player inside a strip, here slot 3 of strip 2, shows the strip it belongs to. The desk is
  // then left on Outputs, so the patch below has to switch the section as well as the strip.
  MakeSoundCurrent(MixerPlayerId(kOutputsSection, 2, 3), -1, false);
  EXPECT_EQ(desk.section, kOutputsSection);
  EXPECT_EQ(desk.SelectedStrip(), 2);
  Patch* patch = NewPatch(project_, true);
  ASSERT_NE(patch, nullptr);
  patch->output = 6;
  MakeSoundCurrent(MakePlayerId(kPatchKind, patch->word), -1, false);
  EXPECT_EQ(desk.section, kChannelsSection);
  EXPECT_EQ(desk.SelectedStrip(), 6);
  // Takes the hook out again, so a sound made current in a later test doesn't move the desk.
  SetShowDeskStrip(nullptr);
}

// A strip name wider than its field loses its middle to "..." and keeps
// both ends inside the field, instead of running to the field's edges and
// being cut there mid-letter: the field's first and last columns look as
// they do without a name.
TEST_F(DeskWindowTest, ANameWiderThanItsFieldIsShortenedInside) {
  UseSkin("Default");
  if (HasFatalFailure()) return;
  Open();
  const Rect field = DeskFieldRect(0, MakeCode("name"));
  ASSERT_GT(field.width, 2);
  // Reads the leftmost and rightmost pixel columns of the field. The field's place is relative to
  // the strips, so their position in the frame is added for each pixel.
  const auto edges = [&field] {
    const Iactor& strips = TheAudioMixingDesk().strips;
    const Canvas* canvas = SoundFrame().FrameCanvas();
    std::vector<ColourWord> pixels;
    for (const std::int32_t x : {std::int32_t{field.left}, field.left + field.width - 1}) {
      for (std::int32_t y = field.top; y < field.top + field.height; ++y) {
        pixels.push_back(canvas->ColourAt(IactorTopInFrame(strips) + y, IactorLeftInFrame(strips) + x));
      }
    }
    return pixels;
  };
  // The picture without a name is taken first, as the measure for the long one.
  project_->mixer.names[0][0][0] = '\0';
  DrawHotName();
  const std::vector<ColourWord> unnamed = edges();
  std::strcpy(project_->mixer.names[0][0], "WWWWWWWWWWWWWWW");
  DrawHotName();
  EXPECT_EQ(edges(), unnamed);
}

}  // namespace
}  // namespace velto::test
