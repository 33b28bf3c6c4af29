// The Controller Mapping window and what its Options do to a map.
#include "shell/midi/ControllerMapping.h"

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"

namespace velto {
namespace {

// Checks the operations on a controller map, a table of 128 bytes in which entry n holds the
// number that controller n becomes and 0xFF drops the controller. The first three tests call the
// functions directly, on plain arrays and on the map of an added player. The last runs the window
// on a player's map with steps queued on Idle(), the later ones waiting for the menu or window
// they need, then compares the map and what the steps recorded in MappingSeen.
class ControllerMappingTest : public test::PlayerWindowsTest {
 protected:
  static std::array<std::uint8_t, 128> Identity() {
    std::array<std::uint8_t, 128> map{};
    for (int i = 0; i < 128; ++i) map[i] = static_cast<std::uint8_t>(i);
    return map;
  }
};

TEST_F(ControllerMappingTest, InitializeDropsOnlyAllNotesOff) {
  std::array<std::uint8_t, 128> map{};
  map.fill(5);
  InitializeControllerMap(map.data());
  for (int i = 0; i < 128; ++i) EXPECT_EQ(map[i], i == 123 ? 0xFF : i) << i;
}

TEST_F(ControllerMappingTest, NextDifferenceLooksOnceAroundAfterTheSource) {
  std::array<std::uint8_t, 128> map = Identity();
  // The search begins at the entry after source, goes past 127 to 0 and comes to source last: from
  // 11 it wraps round to find 10, and from 10 it finds 10 itself after a full turn. -1 means that
  // no entry differs from its own number.
  const struct {
    int changed;  // -1: none
    int source;
    int expected;
  } cases[] = {{-1, 0, -1}, {-1, 127, -1}, {10, 10, 10}, {10, 9, 10}, {10, 11, 10}, {0, 127, 0}, {123, 5, 123}};
  for (const auto& c : cases) {
    map = Identity();
    if (c.changed >= 0) map[c.changed] = 0xFF;
    EXPECT_EQ(NextMapDifference(map.data(), c.source), c.expected) << c.changed << " from " << c.source;
  }
}

TEST_F(ControllerMappingTest, CopiesOnlyWithAnExistingOtherPlayer) {
  MidiPlayer& bass = AddPlayer(3, "Bass");
  bass.controllerMap[7] = 11;
  std::array<std::uint8_t, 128> map = Identity();
  EXPECT_TRUE(CopyControllerMap(map.data(), MakePlayerId(kMidiPlayerKind, 3), MapCopy::FromPlayer));
  EXPECT_EQ(map[7], 11);
  EXPECT_EQ(map[123], 0xFF);

  const std::array<std::uint8_t, 128> before = map;
  const std::array<std::uint8_t, 128> bassBefore = std::to_array(bass.controllerMap);
  for (const PlayerId missing : {MakePlayerId(kMidiPlayerKind, 4), MakePlayerId(kMidiPlayerKind, 200),
                                 MakePlayerId(kPatchKind, 3), NoPlayerId}) {
    // 77 marks the map: a refused copy must neither overwrite it nor carry it to Bass, which the
    // comparison with bassBefore checks below.
    map[1] = 77;
    EXPECT_FALSE(CopyControllerMap(map.data(), missing, MapCopy::ToPlayer)) << std::hex << missing;
    EXPECT_FALSE(CopyControllerMap(map.data(), missing, MapCopy::FromPlayer)) << std::hex << missing;
    EXPECT_EQ(map[1], 77) << "a missing player changes nothing";
  }
  EXPECT_EQ(std::to_array(bass.controllerMap), bassBefore);
  // A player's own map is refused as its own source.
  EXPECT_FALSE(CopyControllerMap(bass.controllerMap, MakePlayerId(kMidiPlayerKind, 3), MapCopy::FromPlayer));
  map = before;
  EXPECT_TRUE(CopyControllerMap(map.data(), MakePlayerId(kMidiPlayerKind, 3), MapCopy::ToPlayer));
}

// What the steps saw while the window ran.
struct MappingSeen {
  static inline std::int32_t sourceAfterNext = -1;
  // Starts at 0, not at the expected -1, so a step that never ran cannot pass the check.
  static inline std::int32_t destinationAfterNext = 0;
  static inline std::string title;
  static inline std::string copyLabel;
};

TEST_F(ControllerMappingTest, TheWindowEditsTheMapStraightAway) {
  MidiPlayer& piano = AddPlayer(0, "Piano");
  MidiPlayer& bass = AddPlayer(3, "Bass");
  bass.controllerMap[64] = 66;
  MappingSeen::sourceAfterNext = -1;
  Idle().push_back([] {
    Frame* window = FrontFrame();
    Updater* source = FieldLabelled(window, "Source");
    Updater* destination = FieldLabelled(window, "Destination");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    MappingSeen::title = window->frameTitle.data();
    // Source goes first, because the destination field edits the entry that source names: 7, then
    // 11, sets entry 7 to 11.
    SetUpdaterValue(*source, 7);
    SetUpdaterValue(*destination, 11);
    QueueClickOn(*ButtonWithCode(window, kExtraButtonCode));
  });
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(1); });  // Next Difference
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    if (window == nullptr) return;
    // Entry 7 differs too, but the search comes to it last, so the scan from 8 stops at 123, which
    // is dropped in a new player's map.
    MappingSeen::sourceAfterNext = GetUpdaterValue(*FieldLabelled(window, "Source"));
    MappingSeen::destinationAfterNext = GetUpdaterValue(*FieldLabelled(window, "Destination"));
    SavePicture("controller-mapping", *window);
    QueueClickOn(*ButtonWithCode(window, kExtraButtonCode));
  });
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(2); });  // Copy from ...
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    MappingSeen::copyLabel = dialog->fields[0].label;
    ChooseInSoundField(dialog->fields[0], MakePlayerId(kMidiPlayerKind, 3));  // Bass
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    // The copy dialog is a FramedUpdate and the mapping window is not, so this waits until the
    // dialog has gone before pressing OK.
    if (window == nullptr || dynamic_cast<FramedUpdate*>(window) != nullptr) {
      RetryLater() = true;
      return;
    }
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  EditControllerMapping(piano.controllerMap);
  EXPECT_EQ(MappingSeen::title, "Controller Mapping");
  EXPECT_EQ(MappingSeen::copyLabel, "Copy from");
  EXPECT_EQ(MappingSeen::sourceAfterNext, 123) << "the next entry after 7 that differs from its number";
  EXPECT_EQ(MappingSeen::destinationAfterNext, -1);
  EXPECT_EQ(piano.controllerMap[64], 66) << "copied from Bass";
  EXPECT_EQ(piano.controllerMap[7], 7) << "Bass's entry replaced the edit";
  EXPECT_TRUE(Idle().empty());
}

}  // namespace
}  // namespace velto
