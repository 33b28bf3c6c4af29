// The sound list's contents and order, and the sound field moving through
// it while it has the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BasxModule.h"
#include "model/objects/Patch.h"
#include "realtime/RealTimeFixture.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

class SoundLists : public test::RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be asked
    // about here before going on.
    if (HasFatalFailure()) return;
    ASSERT_EQ(BasxInit(MakeCode("COLD")), Outcome::Done);
  }
  // The patch is given no name here; the tests expect it to be listed under the name of its wave.
  Patch* PatchPlaying(const char* waveName) {
    Wave* wave = NewWave(project(), waveName, 16);
    Patch* patch = NewPatch(project(), true);
    patch->wave = wave;
    return patch;
  }
  static std::vector<std::string> Names(std::span<const PlayerId> list) {
    std::vector<std::string> names;
    for (const PlayerId id : list) {
      char text[256];
      PlayerName(id, text, kTrackPlayerContext);
      names.emplace_back(text);
    }
    return names;
  }
  // Gives the text the field would display, which may differ from the stored sound while the field
  // has the focus.
  static std::string Shown(Updater& field) {
    ChooserEntry entry;
    FillUpdaterEntry(field, entry);
    return entry.text.data();
  }
  // The field reads the event from the global CurrentEvent, so that is filled before HandleEvent
  // runs. A subKind of 1 means focus gained, 0 lost.
  static void Focus(Updater& field, bool gained) {
    MakeEvent(CurrentEvent, kFocus);
    CurrentEvent.subKind = gained ? 1 : 0;
    field.HandleEvent();
  }
};

// The patches are made in the reverse of the expected order, so creation order cannot pass for
// sorting. Capitals come before small letters, which puts "Bass" ahead of "bass".
TEST_F(SoundLists, KindsComeInTheirOrderAndNamesCaseSensitively) {
  PatchPlaying("bass");
  PatchPlaying("Bass");
  PatchPlaying("Alto");
  MakeMidiPlayer(3, 0, 1);  // "P3"; player 0 is "P0"
  const auto list = BuildSoundList(0x80070007u);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"No Player", "Part's Player", "MIDI Input Player", "KeyMap Player",
                                                   "Alto", "Bass", "bass", "P0", "P3"}));
  // Positions count from 0, so P3, the last of nine entries, is at 8; a player not in the list
  // gives -1. SoundListPosition is handed no list, so these checks stand before the next build.
  EXPECT_EQ(SoundListPosition(MakePlayerId(kMidiPlayerKind, 3)), 8);
  EXPECT_EQ(SoundListPosition(MakePlayerId(kMidiPlayerKind, 9)), -1);
  EXPECT_EQ(Names(BuildSoundList(kListMidiPlayers)), (std::vector<std::string>{"P0", "P3"}));
}

TEST_F(SoundLists, TheMixingDeskListsEveryStripItself) {
  const auto list = BuildSoundList(kListMixingDesk);
  EXPECT_EQ(list.size(), 24u);  // three sections of eight strips, no insert
  for (const PlayerId id : list) EXPECT_EQ(MixerSlotOf(id), 15);
}

// The field's value changes meaning with the focus: focused, it is a position in the sound list;
// otherwise it is the player id itself.
TEST_F(SoundLists, ASoundFieldMovesThroughTheListWhileFocused) {
  PatchPlaying("Bass");
  PatchPlaying("Alto");
  PlayerId sound = MakePlayerId(kMidiPlayerKind, 0);
  Updater field;
  InitSoundField(field, "Player", &sound, kListMidiPlayers | kListPatches | kListNoPlayer, kTrackPlayerContext);
  EXPECT_EQ(Shown(field), "P0");
  Focus(field, true);
  EXPECT_EQ(field.maximum, 3);  // No Player, Alto, Bass, P0
  EXPECT_EQ(GetUpdaterValue(field), 3);
  // Position 1 follows No Player at 0, and the new id is written to sound at once. Bass was made
  // first and has slot 0, so Alto, though listed earlier, has slot 1.
  SetUpdaterValue(field, 1);
  EXPECT_EQ(sound, MakePlayerId(kPatchKind, 1));  // Alto's slot
  EXPECT_EQ(Shown(field), "Alto");
  // 99 is cut to the maximum of 3, which is P0 again.
  SetUpdaterValue(field, 99);  // held to the list
  EXPECT_EQ(Shown(field), "P0");
  Focus(field, false);
  EXPECT_EQ(GetUpdaterValue(field), static_cast<std::int32_t>(sound));
  EXPECT_EQ(Shown(field), "P0");
}

// Gaining the focus must not write to the sound. Player 50 has no place in the list, so the field
// shows entry 0, yet the stored id stays until a value is set.
TEST_F(SoundLists, AFieldWhoseSoundIsMissingShowsItUntilFocused) {
  PlayerId sound = MakePlayerId(kMidiPlayerKind, 50);  // no such player
  Updater field;
  InitSoundField(field, "Player", &sound, kListMidiPlayers | kListNoPlayer, 0);
  const std::string before = Shown(field);
  Focus(field, true);
  EXPECT_EQ(Shown(field), "No Player");  // the first entry
  EXPECT_EQ(sound, MakePlayerId(kMidiPlayerKind, 50));  // kept until changed
  EXPECT_NE(before, "No Player");
}

}  // namespace
}  // namespace velto
