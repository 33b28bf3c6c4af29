// The control panel's MIDI input player: the kind's icon and the player's
// name drawn from the default skin's template, redrawn whenever the input
// player changes, "No Player" included; only the empty element while the
// MIDI input goes elsewhere.
#include <cstdint>
#include <vector>

#include "ControlPanelTestSupport.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"

namespace velto::test {
namespace {

class PanelInputPlayerTest : public ControlPanelTest {
 protected:
  // The element as the template's unlit frame draws it, with nothing on it.
  static std::vector<std::uint32_t> Unlit() {
    ResetControlPanelCache();
    RemoveMidiInputHook();
    UpdateControlPanel(false);
    std::vector<std::uint32_t> pixels = Element();
    InstallMidiInputHook();
    return pixels;
  }
  static std::vector<std::uint32_t> Element() { return ElementPixels(kPanelInputPlayer); }
  static void TakenBy(MidiInputHook hook) {
    SetMidiInputHook(hook);
    UpdateControlPanel(false);
  }
  static std::vector<std::uint32_t> Showing(PlayerId player) {
    CurrentProject()->midiInputPlayer = player;
    UpdateControlPanel(false);
    return Element();
  }
};

TEST_F(PanelInputPlayerTest, EveryInputPlayerIsDrawnAndEachLooksItsOwn) {
  AddPlayer(0, "Piano");
  AddPlayer(1, "Strings");
  // The panel remembers the id it drew: player 0 was drawn (as "?") before
  // it had a name, so the first look is at another one.
  const std::vector<std::uint32_t> strings = Showing(MakePlayerId(kMidiPlayerKind, 1));
  const std::vector<std::uint32_t> piano = Showing(MakePlayerId(kMidiPlayerKind, 0));
  const std::vector<std::uint32_t> none = Showing(NoPlayerId);
  EXPECT_NE(piano, strings);
  EXPECT_NE(piano, none) << "No Player is drawn as well";
  EXPECT_EQ(Showing(MakePlayerId(kMidiPlayerKind, 0)), piano);
  // After a reset the panel draws every element anew, No Player included.
  ResetControlPanelCache();
  EXPECT_EQ(Showing(NoPlayerId), none);
}

void TakeEveryNote(const MidiInputRecord&) {}

// The element follows who holds the engine's MIDI input: taken by another
// receiver (or none) it shows the unlit frame only; given back, the player
// again, without the player itself changing in between.
TEST_F(PanelInputPlayerTest, AnotherInputReceiverLeavesTheElementUnlit) {
  AddPlayer(0, "Piano");
  ResetControlPanelCache();  // player 0 was drawn before it had a name
  const std::vector<std::uint32_t> piano = Showing(MakePlayerId(kMidiPlayerKind, 0));
  const std::vector<std::uint32_t> unlit = Unlit();
  ASSERT_NE(piano, unlit);
  Showing(MakePlayerId(kMidiPlayerKind, 0));
  const struct {
    const char* what;
    MidiInputHook hook;
  } receivers[] = {{"another receiver", TakeEveryNote}, {"no receiver", nullptr}};
  for (const auto& receiver : receivers) {
    SCOPED_TRACE(receiver.what);
    TakenBy(receiver.hook);
    EXPECT_EQ(Element(), unlit);
    TakenBy(PlayMidiInput);
    EXPECT_EQ(Element(), piano);
  }
}

}  // namespace
}  // namespace velto::test
