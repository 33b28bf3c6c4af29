// The MIDI Mixing Desk in the Sound Frame: opened by its user function on
// the project's current MIDI player, its pages of controllers, the messages
// its faders send, the label menus, writing the XProgram, and its picture
// in both skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorPictures.h"
#include "editors/mididesk/MidiMixingDesk.h"
#include "gui/events/InputEvent.h"
#include "kernel/messages/MessageBox.h"
#include "shell/fields/ControllerNames.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Sequence.h"

namespace velto::test {
namespace {

// Every test starts with MIDI players at 0 and 3 only. The gap lets a test tell a player picked by
// number from the fallback to the first one, and leaves numbers such as 9 with no player behind
// them.
class MidiMixingDeskTest : public EditorWindowTest {
 protected:
  // Virtual so that a derived suite can swap the skin: SetUp calls it after the whole object is
  // constructed, so the override is the one reached.
  virtual std::string Skin() const { return "Default"; }
  void SetUp() override {
    EditorWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // players would be added to a half-built fixture.
    if (HasFatalFailure()) return;
    InstallMidiMixingDeskActions();
    AddPlayer(0, "Synth");
    AddPlayer(3, "Drums");
    UseSkin(Skin());
  }
  // The desk is reached through a global accessor and outlives a test, so the page and the follow
  // setting that tests change are put back here. Otherwise a test that ended on page 1 would
  // decide what the next one opens.
  void TearDown() override {
    MidiMixingDesk& desk = Desk();
    desk.page = 0;
    desk.followCurrentPlayer = 255;
    EditorWindowTest::TearDown();
  }
  static MidiMixingDesk& Desk() { return TheMidiMixingDesk(); }
  // The ASSERT leaves only this helper, not the test that called it. A failed opening is reported,
  // but the caller's remaining lines still run.
  void Open() {
    EXPECT_EQ(DoUserFunc(kMidiMixingDeskCode), Outcome::Done);
    ASSERT_EQ(SoundFrameHost().editor, &Desk());
    UpdateScreen();
  }
  static std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    // A std::string cannot be built from a null pointer, so a missing label becomes an empty one
    // and the list keeps one entry per fader.
    for (const Fader& fader : Desk().faders) labels.emplace_back(fader.label != nullptr ? fader.label : "");
    return labels;
  }
};

TEST_F(MidiMixingDeskTest, ANewProjectsGeneralMidiPageShowsItsControllersAndPitchBend) {
  Open();
  EXPECT_STREQ(SoundFrame().frameTitle.data(), "MIDI Mixing Desk");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Modulation", "Main-Volume", "Panning", "Expression", "Reverb Depth",
                                                "Chorus Depth", "Damper Pedal", "PitchBend"}));
  // 64 is the rest position of pitch bend: as the high seven bits over a zero low byte it gives 64
  // * 128 = 8192, the middle of the 14-bit range.
  EXPECT_EQ(Desk().faders[kPitchBendFader].value, 64);
  EXPECT_EQ(Desk().controllers, (std::array<std::int32_t, 8>{1, 7, 10, 11, 91, 93, 64, kNoDeskController}));
  // First controllers of pages 1 to 4, hence the page - 1 below. Each page runs on by one per
  // fader, so page 4 ends at 36 + 7 = 43. A larger kDeskPages would need more entries here, or the
  // loop reads past the array.
  const std::int32_t firsts[] = {12, 20, 28, 36};
  for (std::int32_t page = 1; page < kDeskPages; ++page) {
    ChooseDeskPage(Desk(), page);
    for (std::int32_t i = 0; i < kDeskFaders; ++i) {
      EXPECT_EQ(Desk().controllers[static_cast<std::size_t>(i)], firsts[page - 1] + i) << page;
    }
  }
}

TEST_F(MidiMixingDeskTest, TheDeskFollowsTheCurrentPlayerUnlessTheSynthRackChoseAnInstrument) {
  // Not the first player, so a desk that merely fell back to player 0 would fail here.
  project_->currentMidiPlayer = 3;
  Open();
  EXPECT_EQ(Desk().player, MakePlayerId(kMidiPlayerKind, 3));
  project_->currentMidiPlayer = 9;  // no such player: the first there is
  Open();
  EXPECT_EQ(Desk().player, MakePlayerId(kMidiPlayerKind, 0));
  const PlayerId instrument = MakePlayerId(kSynthRackKind, 2 * 256);
  OpenMidiMixingDeskOn(instrument);  // as the Synth Rack's "Jump to MIDI Mixing Desk" does
  ASSERT_EQ(SoundFrameHost().editor, &Desk());
  EXPECT_EQ(Desk().player, instrument);
  EXPECT_EQ(Desk().followCurrentPlayer, 255);
  // The user function drops the chosen instrument again. currentMidiPlayer is still 9, so the desk
  // ends on player 0 by the same fallback as before.
  Open();
  EXPECT_EQ(Desk().player, MakePlayerId(kMidiPlayerKind, 0));
}

// Values out of range are clamped, not masked: 128 gives 127 where masking would give 0, and -3
// gives 0 where masking would give 125. Pitch bend has no controller number, so its first data
// byte stays 0 and the value goes in the second.
TEST_F(MidiMixingDeskTest, FaderValuesBecomeMessagesHeldToSevenBits) {
  const struct {
    std::int32_t controller, value, type;
    std::uint8_t status, data1, data2;
  } cases[] = {
      {kNoDeskController, 100, kPitchBendEvent, 0xE0, 0, 100},
      {7, 90, kControllerEvent, 0xB0, 7, 90},
      {7, 128, kControllerEvent, 0xB0, 7, 127},
      {10, -3, kControllerEvent, 0xB0, 10, 0},
      {kNoDeskController, 128, kPitchBendEvent, 0xE0, 0, 127},
  };
  for (const auto& c : cases) {
    const DeskMessage message = DeskFaderMessage(c.controller, c.value);
    EXPECT_EQ(message.type, c.type) << c.controller << " " << c.value;
    EXPECT_EQ(MidiWordByte(message.word, 0), c.status);
    EXPECT_EQ(MidiWordByte(message.word, 1), c.data1);
    EXPECT_EQ(MidiWordByte(message.word, 2), c.data2);
  }
}

TEST_F(MidiMixingDeskTest, LabelMenusOfferWhatEachFaderMayChange) {
  const std::vector<std::string> all{"Choose MIDI Controller", "Assign MIDI Controller", "Write value into Composition"};
  const std::vector<std::string> fixed{"Assign MIDI Controller", "Write value into Composition"};
  const std::vector<std::string> bend{"Write value into Composition"};
  // On page 0, fader 6 can be given another controller while 0 and 5 cannot, and fader 7 is pitch
  // bend, with no controller to choose or assign. That exception belongs to page 0: fader 7 of
  // page 4 offers the full menu.
  const struct {
    std::int32_t page, index;
    const std::vector<std::string>* entries;
  } cases[] = {{0, 0, &fixed}, {0, 5, &fixed}, {0, 6, &all}, {0, 7, &bend}, {1, 0, &all}, {4, 7, &all}};
  for (const auto& c : cases) {
    const std::vector<const char*> menu = DeskLabelMenu(c.page, c.index);
    EXPECT_EQ(std::vector<std::string>(menu.begin(), menu.end()), *c.entries) << c.page << " " << c.index;
  }
}

TEST_F(MidiMixingDeskTest, AClickOnAUserPagesLabelChoosesItsController) {
  Open();
  ChooseDeskPage(Desk(), 1);
  const Fader& fader = Desk().faders[0];
  // The label's rectangle is relative to its fader, so the fader's own top and left are added to
  // reach the middle of the label.
  const Rect b = fader.Bounds();
  const std::int32_t y = b.top + fader.labelRect.top + fader.labelRect.height / 2;
  const std::int32_t x = b.left + fader.labelRect.left + fader.labelRect.width / 2;
  // Both choices are queued before the click, because HandleEvent returns only once the menu and
  // the chooser have been answered. RetryLater is set when a choice could not be made yet.
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(0); });   // "Choose MIDI Controller"
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(74); });  // the controller chooser
  CursorState.y = static_cast<std::int16_t>(y);
  CursorState.x = static_cast<std::int16_t>(x);
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
  EXPECT_EQ(Desk().HandleEvent(), kHandled);
  // The project's table holds eight entries per page, so page 1, fader 0 is entry 1 * 8 + 0 = 8.
  // The choice must reach the project as well as the open desk and its label.
  EXPECT_EQ(project_->mixingDeskControllers[8], 74);
  EXPECT_EQ(Desk().controllers[0], 74);
  EXPECT_STREQ(Desk().faders[0].label, MidiControllerNames()[74].data());
}

TEST_F(MidiMixingDeskTest, AControllerTableFromAFileNamesOnlyRealControllers) {
  // Entry 9 is page 1, fader 1. The stored 200 is above the highest controller number and is read
  // back as 127.
  project_->mixingDeskControllers[9] = 200;
  EXPECT_EQ(DeskFaderController(*project_, 1, 1), 127);
  EXPECT_EQ(DeskFaderController(*project_, 0, 7), kNoDeskController);
  // 99 and 99 are held to page 4 and fader 7, whose controller in a new project is 43.
  EXPECT_EQ(DeskFaderController(*project_, 99, 99), 43) << "page and fader held to the table";
}

TEST_F(MidiMixingDeskTest, WritingTheXProgramAsksWhereAndCancelWritesNothing) {
  Open();
  SetCurrentComposition(nullptr);
  EXPECT_FALSE(WriteDeskXProgram(Desk()));
  EXPECT_NE(LastShownBox().text.find("No current Composition"), std::string::npos);
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  SetCurrentComposition(song);
  // With no current part, the question is about the composition's header.
  SetCurrentPart(nullptr, false);
  Desk().xprogram = {5, 1, {0, 0, 5}};
  // The answer is scripted before the call because the box is asked inside it; -1 stands for
  // Cancel and 0, further down, for the first button.
  ScriptAnswers({-1});
  EXPECT_FALSE(WriteDeskXProgram(Desk()));
  EXPECT_EQ(LastShownBox().text, "Write into Composition Header ?");
  EXPECT_EQ(song->initialEvents.events, nullptr);
  ScriptAnswers({0});
  EXPECT_TRUE(WriteDeskXProgram(Desk()));
  // Fatal, since the next two lines dereference the event.
  ASSERT_NE(song->initialEvents.events, nullptr);
  EXPECT_EQ(song->initialEvents.events->type, kXProgramEvent);
  EXPECT_EQ(song->initialEvents.events->player, Desk().player);
}

// Runs the desk fixture once per skin; the parameter is already set when SetUp asks for Skin().
class MidiMixingDeskPictureTest : public MidiMixingDeskTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Skin() const override { return GetParam(); }
};

TEST_P(MidiMixingDeskPictureTest, LooksAsItsReference) {
  const std::string skin = GetParam();
  Open();
  ShowIactor(SoundFrame(), true, true);
  UpdateScreen();
  // The skin is part of the picture's name, so each skin is compared with a reference of its own.
  ExpectEditorPicture("midi-mixing-desk-" + skin, Desk().Bounds());
}

INSTANTIATE_TEST_SUITE_P(Skins, MidiMixingDeskPictureTest, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test
