// The Structure Frame changing windows while the leaving window opens
// another, as the Play Room's jam take opens the composer when the room
// closes: the newcomer is never left open outside the frame. And the
// object notices the frame hands on to the window it hosts.
#include <cstring>
#include <functional>
#include <string>

#include "ComposerWindowFixture.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/EditSession.h"
#include "gui/objects/ObjectNotices.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"

#include "shell/frames/MainFrames.h"
#include "support/RecordedBoxes.h"

namespace velto::test {
namespace {

constexpr FourCC kLeavingCode = kPlayRoomCode;  // stand-in windows hosted under real codes
constexpr FourCC kNewcomerCode = kArrangeEditorCode;
constexpr FourCC kMixerCode = kAudioMixingDeskCode;

// A window that runs a step when it is closed and counts the notices it hears.
class LeavingWindow final : public Iactor {
 public:
  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind == kExit && onExit) onExit();
    if (CurrentObjectNotice() != nullptr) ++notices;
    return 0;
  }
  std::function<void()> onExit;
  int notices = 0;
};

class FrameHostingTest : public ComposerWindowTest {
 protected:
  void SetUp() override {
    ComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    StructureFrameHost() = {};
    NoticesForModel(TheModelSeams());
    PlaceMainFrame(StructureFrame(), 0, 0, 400, 600);
    ASSERT_TRUE(StructureFrame().IsOpen());
    SetIactorSize(leaving_, 100, 200);
    SetIactorSize(newcomer_, 120, 220);
  }
  void TearDown() override {
    CloseIactor(leaving_);
    CloseIactor(newcomer_);
    CloseFrameClient(StructureFrame());
    CloseIactor(StructureFrame());
    StructureFrameHost() = {};
    if (SoundFrame().IsOpen()) {
      CloseFrameClient(SoundFrame());
      CloseIactor(SoundFrame());
    }
    SoundFrameHost() = {};
    ResetSoundObjectSeams();
    ResetModelSeams();
    ComposerWindowTest::TearDown();
  }

 public:
  // The newcomer hosted as its own opening would host it.
  void HostNewcomer() {
    PrepareFrameForWindow(StructureFrame(), false);
    ShowInFrame(StructureFrame(), kNewcomerCode, "Newcomer", newcomer_, true);
  }

 protected:
  LeavingWindow leaving_;
  Iactor newcomer_;
};

TEST_F(FrameHostingTest, AWindowOpenedWhileTheHostedOneClosesIsHostedOrClosedNeverLeftOutside) {
  const struct {
    const char* change;
    std::function<void(FrameHostingTest&)> run;
  } cases[] = {
      {"the frame cleared", [](FrameHostingTest&) { ClearStructureFrame(); }},
      {"another window opened", [](FrameHostingTest&) {
         PrepareFrameForWindow(StructureFrame(), false);
         ShowInFrame(StructureFrame(), kEmptyStructureFrame, "Other", StructureFrame().emptyClient, true);
       }},
      {"the newcomer itself opened", [](FrameHostingTest& t) { t.HostNewcomer(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ShowInFrame(StructureFrame(), kLeavingCode, "Leaving", leaving_, true);
    leaving_.onExit = [this] { HostNewcomer(); };
    c.run(*this);
    leaving_.onExit = nullptr;
    EXPECT_FALSE(leaving_.IsOpen());
    const MainFrameHost& host = StructureFrameHost();
    ASSERT_NE(host.editor, nullptr);
    EXPECT_NE(host.editor, &leaving_);
    EXPECT_EQ(newcomer_.IsOpen(), host.editor == &newcomer_) << "open exactly when hosted";
    const Iactor* windows[] = {&leaving_, &newcomer_, &StructureFrame().emptyClient};
    for (const Iactor* window : windows) {
      if (window->IsOpen()) {
        EXPECT_EQ(window->parent, &StructureFrame());
      }
    }
    CloseFrameClient(StructureFrame());
  }
}

TEST_F(FrameHostingTest, WindowsThatKeepOpeningOneAnotherOnClosingStillEnd) {
  LeavingWindow other;
  SetIactorSize(other, 50, 50);
  leaving_.onExit = [&other] { ShowInFrame(StructureFrame(), kNewcomerCode, "Other", other, true); };
  other.onExit = [this] { ShowInFrame(StructureFrame(), kLeavingCode, "Leaving", leaving_, true); };
  ShowInFrame(StructureFrame(), kLeavingCode, "Leaving", leaving_, true);
  CloseFrameClient(StructureFrame());
  leaving_.onExit = other.onExit = nullptr;
  CloseFrameClient(StructureFrame());
  CloseIactor(other);
  EXPECT_FALSE(leaving_.IsOpen());
  EXPECT_FALSE(other.IsOpen());
  EXPECT_EQ(StructureFrameHost().editor, nullptr);
}

TEST_F(FrameHostingTest, TheFrameHandsObjectNoticesOnlyToAHostedWindowThatAskedForThem) {
  ShowInFrame(StructureFrame(), kLeavingCode, "Leaving", leaving_, true);
  int object = 0;
  NotifyObjectChange(project_, kRenameNotice, MakeCode("SQNC"), &object);
  EXPECT_EQ(leaving_.notices, 0);
  leaving_.flags |= kTakesNotices;
  NotifyObjectChange(project_, kRenameNotice, MakeCode("SQNC"), &object);
  EXPECT_EQ(leaving_.notices, 1);
}

TEST_F(FrameHostingTest, RenamingTheShownSongRetitlesTheFrameOfTheSongComposer) {
  Composition* song = NewComposition(project_, kSongComposition, "Verse");
  SetCurrentComposition(song);
  OpenSongComposer(true);
  ASSERT_EQ(StructureFrameHost().editor, &TheSongComposer());
  EXPECT_STREQ(StructureFrame().frameTitle.data(), "Song Composer : Verse");
  std::strcpy(song->name, "Chorus");
  NotifyObjectChange(project_, kRenameNotice, kCompositionCode, song);
  EXPECT_STREQ(StructureFrame().frameTitle.data(), "Song Composer : Chorus");
  CloseFrameClient(StructureFrame());
  TheSongComposer().composition = nullptr;
  ResetEditSession();
}

// The main window is arranged at start before the first project is chosen:
// a composer resized while no composition is current tells the user
// nothing, and opening a composition lays it out at the frame's new size.
TEST_F(FrameHostingTest, AComposerResizedWithoutACompositionSaysNothingAndIsLaidOutWhenOneOpens) {
  for (const char type : {kSongComposition, kLoopComposition}) {
    SCOPED_TRACE(type);
    Composition* composition = NewComposition(project_, type, "Tune");
    SetCurrentComposition(composition);
    EditComposition();
    Iactor* composer = StructureFrameHost().editor;
    ASSERT_NE(composer, nullptr);
    SetCurrentComposition(nullptr);
    {
      RecordedBoxes boxes(-1);
      PlaceMainFrame(StructureFrame(), 0, 0, 500, 700);
      EXPECT_TRUE(RecordedBoxTexts().empty()) << RecordedBoxTexts().front();
    }
    SetCurrentComposition(composition);
    EditComposition();
    EXPECT_EQ(composer->Bounds().width, GetFrameClientRect(StructureFrame(), false).width);
    CloseFrameClient(StructureFrame());
    PlaceMainFrame(StructureFrame(), 0, 0, 400, 600);
    ResetEditSession();
  }
  TheSongComposer().composition = nullptr;
}

// The sound objects see which editor the Sound Frame hosts and whether it
// holds the focus, and both frames empty when another project becomes current.
TEST_F(FrameHostingTest, TheSoundObjectsSeeTheFramesAndEmptyThemForAnotherProject) {
  MainFramesForSoundObjects(TheSoundObjectSeams());
  const SoundShellSeams& shell = TheSoundObjectSeams().shell;
  SoundFrameHost() = {};
  PlaceMainFrame(SoundFrame(), 0, 600, 400, 300);
  ASSERT_TRUE(SoundFrame().IsOpen());
  PrepareFrameForWindow(SoundFrame(), false);
  ShowInFrame(SoundFrame(), kMixerCode, "Mixer", leaving_, true);
  HostNewcomer();
  EXPECT_EQ(shell.soundFrameEditor(), kMixerCode);
  EXPECT_FALSE(shell.focusInSoundFrame()) << "the newcomer took the focus";
  SetFocus(leaving_, true);
  EXPECT_TRUE(shell.focusInSoundFrame());

  Project* first = CurrentProject();
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  SetCurrentProject(other);
  EXPECT_EQ(SoundFrameHost().editorCode, kEmptySoundFrame);
  EXPECT_EQ(StructureFrameHost().editorCode, kEmptyStructureFrame);
  EXPECT_FALSE(leaving_.IsOpen());
  EXPECT_FALSE(newcomer_.IsOpen());
  SetCurrentProject(first);
  DeleteProject(other);
}

}  // namespace
}  // namespace velto::test
