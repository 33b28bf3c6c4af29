// The sound dialogs the project files ask while reading: a stored MIDI player
// the program lacks is redirected to a chosen one, or Cancel ends the
// matching; a part file's player is asked for at the mouse.
#include <cstdint>
#include <string>

#include "controls/updaters/FramedUpdate.h"
#include "files/FilesSeams.h"
#include "files/projects/ProjectFiles.h"
#include "model/objects/Composition.h"
#include "gui/events/InputEvent.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

// What the dialog showed while it ran.
struct SeenSoundDialog {
  static inline std::string title;
  static inline std::string label;
  static inline PlayerId preset = 0;
  static inline bool centred = false;
};

class SoundDialogsTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    ResetFilesSeams();
    SoundDialogsForFiles(TheFilesSeams());
    SeenSoundDialog::title.clear();
    SeenSoundDialog::label.clear();
    SeenSoundDialog::preset = 0;
    SeenSoundDialog::centred = false;
  }
  void TearDown() override {
    ResetFilesSeams();
    PlayerWindowsTest::TearDown();
  }

  // The next dialog is read, then answered: a player chosen and Return, or
  // Escape when `choice` is null.
  static void AnswerNextDialog(const PlayerId* choice, const char* picture = nullptr) {
    const bool choose = choice != nullptr;
    const PlayerId chosen = choose ? *choice : 0;
    Idle().push_back([choose, chosen, picture] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) {
        RetryLater() = true;
        return;
      }
      SeenSoundDialog::title = dialog->frameTitle.data();
      SeenSoundDialog::label = dialog->fields[0].label != nullptr ? dialog->fields[0].label : "";
      SeenSoundDialog::preset = SoundFieldId(dialog->fields[0]);
      SeenSoundDialog::centred = dialog->placement == kPlaceCentred;
      if (picture != nullptr) SavePicture(picture, *dialog);
      if (choose) ChooseInSoundField(dialog->fields[0], chosen);
      QueueKeyDown(choose ? kKeyReturn : kKeyEscape, 0, 0, 0, 0);
    });
  }
};

TEST_F(SoundDialogsTest, ARedirectMapsToTheChosenPlayerOrCancels) {
  WithSkin();
  AddPlayer(2, "Bass");
  AddPlayer(4, "Lead");
  const PlayerId bass = MakePlayerId(kMidiPlayerKind, 2);
  AnswerNextDialog(&bass, "midi-player-not-found");
  std::int32_t index = 4;
  EXPECT_TRUE(TheFilesSeams().redirectMidiPlayer("Organ", &index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(SeenSoundDialog::title, "MIDI Player 'Organ' not found");
  EXPECT_EQ(SeenSoundDialog::label, "Redirect to");
  EXPECT_EQ(SeenSoundDialog::preset, MakePlayerId(kMidiPlayerKind, 4)) << "preset to the stored index";
  EXPECT_TRUE(SeenSoundDialog::centred);

  AnswerNextDialog(nullptr);
  index = 4;
  EXPECT_FALSE(TheFilesSeams().redirectMidiPlayer("Organ", &index));
  EXPECT_EQ(index, 4);
  EXPECT_TRUE(Idle().empty());
}

TEST_F(SoundDialogsTest, APartFilesPlayerIsAskedUntitledAndCancelKeepsIt) {
  AddPlayer(3, "Piano");
  const PlayerId piano = MakePlayerId(kMidiPlayerKind, 3);
  AnswerNextDialog(&piano);
  PlayerId player = NoPlayerId;
  EXPECT_TRUE(TheFilesSeams().askPlayer("Player for Port A, Chan  1", &player));
  EXPECT_EQ(player, piano);
  EXPECT_EQ(SeenSoundDialog::label, "Player for Port A, Chan  1");
  EXPECT_FALSE(SeenSoundDialog::centred) << "an untitled dialog opens at the mouse";

  AnswerNextDialog(nullptr);
  player = NoPlayerId;
  EXPECT_FALSE(TheFilesSeams().askPlayer("Player for Port A, Chan  1", &player));
  EXPECT_EQ(player, NoPlayerId);
}

// A project whose tracks play "Organ" (4) and "Drums" (5), read where 4 is
// "Lead" and "Drums" is player 6: "Organ" asks first, "Drums" is found by name.
class RedirectedProjectTest : public SoundDialogsTest {
 protected:
  void SaveAndRename() {
    AddPlayer(0, "Piano");
    AddPlayer(2, "Bass");
    AddPlayer(4, "Organ");
    AddPlayer(5, "Drums");
    Composition* song = NewComposition(project_, kSongComposition, "Song");
    ASSERT_NE(song, nullptr);
    song->trackPlayers[0] = MakePlayerId(kMidiPlayerKind, 4);
    song->trackPlayers[1] = MakePlayerId(kMidiPlayerKind, 5);
    ASSERT_EQ(SaveProject("@AF\\Redirect.Vlt"), Outcome::Done);
    AddPlayer(4, "Lead");
    AddPlayer(5, "Strings");
    AddPlayer(6, "Drums");
  }
};

TEST_F(RedirectedProjectTest, OkMapsTheUnknownPlayerAndTheRestAreMatched) {
  SaveAndRename();
  const PlayerId bass = MakePlayerId(kMidiPlayerKind, 2);
  AnswerNextDialog(&bass);
  Project* read = ReadProject("@AF\\Redirect.Vlt");
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->compositions, nullptr);
  EXPECT_EQ(SeenSoundDialog::title, "MIDI Player 'Organ' not found");
  EXPECT_EQ(SeenSoundDialog::label, "Redirect to");
  EXPECT_EQ(read->compositions->trackPlayers[0], bass);
  EXPECT_EQ(read->compositions->trackPlayers[1], MakePlayerId(kMidiPlayerKind, 6)) << "found by name";
}

TEST_F(RedirectedProjectTest, CancelLeavesThisAndEveryLaterEntryUnmatched) {
  SaveAndRename();
  AnswerNextDialog(nullptr);
  Project* read = ReadProject("@AF\\Redirect.Vlt");
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->compositions, nullptr);
  EXPECT_EQ(SeenSoundDialog::title, "MIDI Player 'Organ' not found");
  EXPECT_EQ(SeenSoundDialog::label, "Redirect to");
  EXPECT_EQ(read->compositions->trackPlayers[0], MakePlayerId(kMidiPlayerKind, 4));
  EXPECT_EQ(read->compositions->trackPlayers[1], MakePlayerId(kMidiPlayerKind, 5)) << "matching ended at the cancel";
}

// A song saved while its player had no name yet (before the MIDI players
// file named them), read where that player has one: the question calls the
// player as the program calls nameless objects, with no empty quotes.
TEST_F(SoundDialogsTest, APlayerStoredWithoutNameIsAskedForAsUnnamed) {
  WithSkin();
  AddPlayer(0, "");
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  song->trackPlayers[0] = MakePlayerId(kMidiPlayerKind, 0);
  ASSERT_EQ(SaveProject("@AF\\Early.Vlt"), Outcome::Done);
  AddPlayer(0, "Piano");
  const PlayerId piano = MakePlayerId(kMidiPlayerKind, 0);
  AnswerNextDialog(&piano, "midi-player-without-name");
  Project* read = ReadProject("@AF\\Early.Vlt");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(SeenSoundDialog::title, "MIDI Player 'Unnamed' not found");
  EXPECT_EQ(SeenSoundDialog::label, "Redirect to");
  ASSERT_NE(read->compositions, nullptr);
  EXPECT_EQ(read->compositions->trackPlayers[0], piano);
}

}  // namespace
}  // namespace velto
