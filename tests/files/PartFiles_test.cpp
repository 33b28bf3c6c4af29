// Part files of another sequencer: times by version, scaled velocities and
// lengths, one player question per port and channel, 192-byte event blocks,
// ghost parts, and files that stop the import.
#include <gtest/gtest.h>

#include "files/AudioFilesTestSupport.h"
#include "files/FilesFixture.h"
#include "files/PartFileBytes.h"
#include "files/midi/MidiFiles.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto::test {
namespace {

class PartFiles : public FilesTest {
 protected:
  // Static, because the AskPlayer callback has no test object to reach. SetUp resets the count for
  // the next test.
  static int& Questions() {
    static int count = 0;
    return count;
  }
  static std::string& Label() {
    static std::string label;
    return label;
  }
  // Returning true means that a player was chosen; returning false, as a later test does, stands
  // for Cancel.
  static bool AskPlayer(const char* label, PlayerId* player) {
    ++Questions();
    Label() = label;
    *player = MakePlayerId(kMidiPlayerKind, 7);
    return true;
  }
  void SetUp() override {
    FilesTest::SetUp();
    Questions() = 0;
    TheFilesSeams().askPlayer = AskPlayer;
  }
  // The file name stays the same, so a test can import several times and each call replaces the
  // file before it.
  Outcome Import(const std::vector<std::uint8_t>& bytes) {
    WriteBytesTo(HostPathOf("song.prt"), bytes);
    return ImportFileAt(PathOf("song.prt").c_str());
  }
  static std::vector<const Part*> Parts() {
    std::vector<const Part*> parts;
    for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) parts.push_back(p);
    return parts;
  }
  // The part must have a sequence, as it is used without a check. The pointers lead into the
  // model's own list and are not for the caller to free.
  static std::vector<const Event*> Events(const Part* part) {
    std::vector<const Event*> events;
    for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) events.push_back(e);
    return events;
  }
};

TEST_F(PartFiles, TimesFollowTheVersionsTicksPerQuarter) {
  // The same 192 ticks are a quarter in version 4711, times 5 to 960, but an eighth in 4712, times
  // 2.5 to 480. The end is start plus length, 384 old ticks, so 1920 and 960.
  for (const auto& [version, start, end] : {std::tuple{4711, 960, 1920}, std::tuple{4712, 480, 960}}) {
    PartRecord part;
    part.start = 192;
    part.length = 192;
    ASSERT_EQ(Import(PartFile(version, {part}, 2)), Outcome::Done) << version;
    EXPECT_STREQ(CurrentComposition()->name, "Tallo");
    const auto parts = Parts();
    // The two empty track records make no parts, and the second import does not add to the
    // composition of the first.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->start, start) << version;
    EXPECT_EQ(parts[0]->end, end) << version;
  }
}

TEST_F(PartFiles, VelocitiesAndLengthsAreScaledAndThePlayerAskedOnce) {
  PartRecord loud;
  loud.channel = 2;
  // 100 at 200 % would be 200, so the velocity is held at 127.
  loud.velocityScale = 7;  // 200 %
  loud.lengthScale = 1;    // 25 %
  loud.events = PartNote(60, 0, 100, 1);
  // A stored length of 0 tests the lower limit: scaling leaves 0, and the note still comes in with
  // length 1.
  const auto zero = PartNote(62, 10, 100, 0);
  loud.events.insert(loud.events.end(), zero.begin(), zero.end());
  PartRecord soft = loud;
  // The copy keeps channel, port and length scale. Both parts therefore share one player question,
  // while the velocity scale of 25 % turns 100 into 25.
  soft.id = 2;
  soft.track = 2;
  soft.velocityScale = 1;  // 25 %
  soft.events = PartNote(64, 0, 100, 96);
  const auto cc = PartController(7, 4, 99);
  soft.events.insert(soft.events.end(), cc.begin(), cc.end());
  ASSERT_EQ(Import(PartFile(4711, {loud, soft})), Outcome::Done);
  EXPECT_EQ(Questions(), 1);
  // Port 0 is shown as A, and channel 2 is counted from 1 and padded to two places.
  EXPECT_EQ(Label(), "Player for Port A, Chan  3");
  const auto parts = Parts();
  ASSERT_EQ(parts.size(), 2u);
  const auto first = Events(parts[0]);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(MidiWordByte(first[0]->data, 2), 127);
  EXPECT_EQ(first[0]->length, 1u);  // 5 × 25 / 100
  EXPECT_EQ(first[1]->length, 1u);
  EXPECT_EQ(first[1]->position, 50);
  EXPECT_EQ(first[0]->player, MakePlayerId(kMidiPlayerKind, 7));
  const auto second = Events(parts[1]);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(MidiWordByte(second[0]->data, 2), 25);
  EXPECT_EQ(second[1]->type, kControllerEvent);
  // Controllers are placed by the same factor as notes: 4 × 5 = 20.
  EXPECT_EQ(second[1]->position, 20);
}

TEST_F(PartFiles, APortAndChannelLeftWithoutAPlayerAreAskedForOnce) {
  // The lambda captures nothing and counts through the static function, replacing the answer that
  // SetUp installed.
  TheFilesSeams().askPlayer = [](const char*, PlayerId*) {
    ++Questions();
    return false;  // Cancel: no player
  };
  PartRecord part;
  for (int i = 0; i < 3; ++i) {
    const auto note = PartNote(60 + i, std::uint32_t(10 * i), 100, 5);
    part.events.insert(part.events.end(), note.begin(), note.end());
  }
  ASSERT_EQ(Import(PartFile(4711, {part})), Outcome::Done);
  EXPECT_EQ(Questions(), 1) << "not once for every note";
  const auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  // A note without a player is kept, not dropped.
  EXPECT_EQ(Events(parts[0]).size(), 3u);
}

TEST_F(PartFiles, GhostPartsFollowTheirSourceOrAreDroppedWithOneMessage) {
  PartRecord source;
  source.id = 42;
  source.events = PartNote(60, 0, 100, 10);
  PartRecord ghost;
  ghost.id = 42;
  // Flag 0x40 marks a ghost, which takes its events from the part with the same id.
  ghost.flags = 0x40;
  ghost.track = 3;
  PartRecord lost1 = ghost, lost2 = ghost;
  lost1.id = 7;
  lost2.id = 8;
  // The ghost stands before its source, so it can be joined to it only once the source has been
  // read too.
  ASSERT_EQ(Import(PartFile(4712, {ghost, source, lost1, lost2})), Outcome::Done);
  const auto parts = Parts();
  ASSERT_EQ(parts.size(), 2u);
  // Both parts point to one sequence, not to equal copies. The two lost ghosts are left out and
  // share a single message.
  EXPECT_EQ(parts[0]->sequence, parts[1]->sequence);
  EXPECT_EQ(std::count(Shown().begin(), Shown().end(), "Couldn't load ghost-part(s)"), 1);
}

TEST_F(PartFiles, DrumMapsAndPlayParametersAreNamedAfterTheImport) {
  PartRecord part;
  // PartFile writes this field for version 4712 alone, as the 70-byte records of 4711 end before
  // byte 89.
  part.drumMode = 2;
  part.playParameters = true;
  // Both messages are advice, so the import still succeeds.
  ASSERT_EQ(Import(PartFile(4712, {part})), Outcome::Done);
  EXPECT_TRUE(WasShown("Take care : this file contains drum-mapped parts"));
  EXPECT_TRUE(WasShown("It's better to 'Freeze Play Parameters'"));
}

TEST_F(PartFiles, BadFilesStopTheImport) {
  PartRecord track128;
  // Tracks run from 0 to 127, so 128 is the first one refused.
  track128.track = 128;
  PartRecord kind;
  kind.kind = 0x1234;
  PartRecord marker;
  // A note record carries 0x80 in this place; 0x81 makes the import fail without a message.
  marker.events = PartNote(60, 0, 100, 10, 0x81);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // or null for none
  };
  auto cut = PartFile(4712, {PartRecord{}});
  // An empty part still has a full 192-byte event block. Cutting 100 bytes leaves the part record
  // whole and breaks off inside that block.
  cut.resize(cut.size() - 100);
  const std::vector<Case> cases = {
      {"track 128", PartFile(4712, {track128}), "File Format error"},
      {"another part kind", PartFile(4712, {kind}), "File Format error"},
      {"a note without its marker", PartFile(4712, {marker}), nullptr},
      {"cut short", cut, "Read error"},
  };
  for (const Case& c : cases) {
    // The first two cases expect the same message, so one left over from the first would hide a
    // silent second.
    Shown().clear();
    EXPECT_EQ(Import(c.bytes), Outcome::Failed) << c.what;
    if (c.message != nullptr) {
      EXPECT_TRUE(WasShown(c.message)) << c.what;
    } else {
      EXPECT_TRUE(Shown().empty()) << c.what;
    }
  }
}

// 20,000 controllers stored last first: sorted once, not searched per event
// (which took the square of the count).
TEST_F(PartFiles, ControllersInReverseOrderComeInSorted) {
  constexpr std::uint32_t kCount = 20000;
  PartRecord part;
  // Long enough to reach past the last position, 20000; the default is 192 ticks.
  part.length = 0xFFFFFF;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    // Positions fall from 20000 to 1, the reverse of the order the list needs.
    const auto record = PartController(7, kCount - i, int(i % 128));
    part.events.insert(part.events.end(), record.begin(), record.end());
  }
  ASSERT_EQ(Import(PartFile(4712, {part})), Outcome::Done);
  const auto events = Events(Parts().at(0));
  ASSERT_EQ(events.size(), kCount);
  // Comparing neighbours is enough to prove the whole list sorted.
  for (std::size_t i = 1; i < events.size(); ++i) ASSERT_LE(CompareEvents(events[i - 1], events[i]), 0) << i;
  // Sorting changes which event comes first, and the new first one must not keep a link to an
  // event before it.
  EXPECT_EQ(events.front()->previous, nullptr);
}

}  // namespace
}  // namespace velto::test
