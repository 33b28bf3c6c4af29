// Plug-in slots, the mixer slot matrix and the names of kind-3 and kind-4 players.
#include <cstring>
#include <functional>
#include <vector>

#include "ModelFixture.h"

namespace velto::test {
namespace {

// A fake effect catalogue and plug-in database. Each instance keeps its
// database entry behind the model's header.
struct FakeInstance {
  // Must stay the first member: the fakes cast an AudioPlugIn pointer straight to FakeInstance,
  // which works only with the header at offset 0.
  AudioPlugIn header;
  // Index into kDatabase, or -1 for an effect that doesn't come from the database.
  std::int32_t entry;
};
// The order counts: the fakes below treat index 0 as multi-timbral and index 2 as an effect that
// fails to open.
constexpr const char* kDatabase[] = {"Organ", "Strings", "Echo"};
int messages = 0;

class MixerSlotsTest : public ModelTest {
 protected:
  void SetUp() override {
    // Has to run first, because it resets the plug-in seams and would wipe out the fakes installed
    // below.
    ModelTest::SetUp();
    messages = 0;
    PlugInSeams& host = TheSoundObjectSeams().plugIns;
    // A size of 0 marks a type the catalogue doesn't know, and then no instance is created.
    host.instanceSize = [](FourCC type) -> std::int32_t {
      return type == kVstEffectType || type == MakeCode("Rvb1") ? sizeof(FakeInstance) : 0;
    };
    host.initInstance = [](AudioPlugIn* instance, FourCC) {
      reinterpret_cast<FakeInstance*>(instance)->entry = -1;
      return true;
    };
    host.message = [](AudioPlugIn*, FourCC) { ++messages; };
    host.name = [](const AudioPlugIn* instance) {
      const std::int32_t entry = reinterpret_cast<const FakeInstance*>(instance)->entry;
      return entry >= 0 ? kDatabase[entry] : "Lite Reverb";
    };
    host.databaseIndex = [](const char* name) {
      for (int k = 0; k < 3; ++k) {
        if (std::strcmp(kDatabase[k], name) == 0) return k;
      }
      return -1;
    };
    // The entry is stored even when opening fails; the false result is what makes the caller give
    // up the instance and leave the slot empty.
    host.createVst = [](AudioPlugIn* instance, int entry) {
      reinterpret_cast<FakeInstance*>(instance)->entry = entry;
      return entry != 2;  // "Echo" fails to open
    };
    host.databaseId = [](const AudioPlugIn* instance) { return reinterpret_cast<const FakeInstance*>(instance)->entry; };
    // Only "Organ" plays several channels, so only its rack names carry a channel tag.
    host.isMultiTimbral = [](const AudioPlugIn* instance) {
      return reinterpret_cast<const FakeInstance*>(instance)->entry == 0;
    };
  }
  std::string Name(PlayerId id) {
    char text[256];
    PlayerName(id, text, 0);
    return text;
  }
};

TEST_F(MixerSlotsTest, PlugInSlotsFillLowestFirstUpToFifteen) {
  for (int k = 0; k < kPlugInSlotCount; ++k) EXPECT_EQ(InsertPlugIn(project(), MakeCode("Rvb1")), k);
  EXPECT_EQ(messages, 15);  // INIT
  EXPECT_EQ(InsertPlugIn(project(), MakeCode("Rvb1")), -1);
  EXPECT_TRUE(ShowedMessage("Out of audio plugin slots\nMaximum 15 audio plugins in this version"));
  // The count goes from 15 to 16 here, which also shows that the refused sixteenth insert sent no
  // message.
  RemovePlugIn(project(), 4);
  EXPECT_EQ(messages, 16);  // EXIT
  EXPECT_EQ(InsertPlugIn(project(), MakeCode("Rvb1")), 4);
  EXPECT_EQ(project()->plugIns, project()->slots.plugIns[4]);  // the newest heads the list
}

TEST_F(MixerSlotsTest, AnUnlistedEffectTypeCreatesNothing) {
  EXPECT_EQ(InsertPlugIn(project(), MakeCode("Nope")), -1);
  EXPECT_EQ(project()->plugIns, nullptr);
}

TEST_F(MixerSlotsTest, FaderPositionFollowsInsertsAndDeletes) {
  struct Case {
    FourCC operation;
    int fader;
    int expected;
  };
  // Every row edits slot 3. An insert pushes a fader at 3 or later one down, a delete pulls back
  // one that lies after 3, and position 8, past the last slot, stays put either way.
  const Case cases[] = {
      {kInsertSlot, 5, 6}, {kDeleteSlot, 5, 4}, {kDeleteSlot, 8, 8}, {kInsertSlot, 8, 8},  // stays inside 0..8
      {kInsertSlot, 0, 0}, {kDeleteSlot, 3, 3}, {kInsertSlot, 3, 4},
  };
  for (const Case& c : cases) {
    project()->mixer.faderPosition[0][1] = static_cast<std::uint8_t>(c.fader);
    EXPECT_EQ(EditMixerSlots(project(), 0, 1, 3, c.operation), Outcome::Done);
    EXPECT_EQ(project()->mixer.faderPosition[0][1], c.expected) << c.fader;
  }
  // An unknown operation and an out-of-range first index are both refused with Failed.
  EXPECT_EQ(EditMixerSlots(project(), 0, 1, 3, MakeCode("XXX")), Outcome::Failed);
  EXPECT_EQ(EditMixerSlots(project(), 3, 1, 3, kInsertSlot), Outcome::Failed);
}

TEST_F(MixerSlotsTest, EntriesAndDestinationsMoveWithTheSlots) {
  std::uint32_t* strip = project()->mixer.slots[0][2];
  strip[2] = kSlotSendEntry + 1;
  project()->mixer.sendVolume[0][2][2] = 0.5f;
  Sequence* sequence = MakeSequence("Moves", 960);
  Event* event = AddNote(sequence, 0, 60);
  event->player = MixerPlayerId(0, 2, 4);
  Event* strip15 = AddNote(sequence, 10, 60);
  // 15 addresses the strip itself and not one of its slots, so slot edits must leave this
  // destination alone.
  strip15->player = MixerPlayerId(0, 2, 15);
  Event* elsewhere = AddNote(sequence, 20, 60);
  elsewhere->player = MixerPlayerId(1, 2, 4);

  // Inserting at slot 2 shifts what lies there or later: the destination goes from 4 to 5, and the
  // send moves from 2 to 3 together with its volume.
  EXPECT_EQ(EditMixerSlots(project(), 0, 2, 2, kInsertSlot), Outcome::Done);
  EXPECT_EQ(event->player, MixerPlayerId(0, 2, 5));
  EXPECT_EQ(strip[3], kSlotSendEntry + 1);
  EXPECT_EQ(strip[2], 0u);
  EXPECT_FLOAT_EQ(project()->mixer.sendVolume[0][2][3], 0.5f);
  // The destination steps back from 5 to 4 and then to 3, once for each delete.
  EXPECT_EQ(EditMixerSlots(project(), 0, 2, 2, kDeleteSlot), Outcome::Done);
  EXPECT_EQ(EditMixerSlots(project(), 0, 2, 2, kDeleteSlot), Outcome::Done);
  EXPECT_EQ(event->player, MixerPlayerId(0, 2, 3));
  EXPECT_EQ(strip15->player, MixerPlayerId(0, 2, 15));
  EXPECT_EQ(elsewhere->player, MixerPlayerId(1, 2, 4));
  EXPECT_EQ(strip[2], 0u);  // the first delete moved the send down to 2, the second removed it
}

TEST_F(MixerSlotsTest, AFullStripRefusesAnInsert) {
  // Slot 7 is the last of the strip, so an insert anywhere before it would push this send off the
  // end.
  project()->mixer.slots[1][0][7] = kSlotSendEntry + 3;
  EXPECT_EQ(EditMixerSlots(project(), 1, 0, 0, kInsertSlot), Outcome::Failed);
  EXPECT_TRUE(ShowedMessage("Couldn't insert empty slot"));
  EXPECT_EQ(project()->mixer.slots[1][0][7], kSlotSendEntry + 3);
}

TEST_F(MixerSlotsTest, SlotPlugInsAndTheirNames) {
  AudioPlugIn* reverb = SetMixerSlotPlugin(project(), 0, 0, 1, MakeCode("Rvb1"), nullptr);
  ASSERT_NE(reverb, nullptr);
  EXPECT_EQ(MixerSlotPlugin(project(), 0, 0, 1), reverb);
  EXPECT_STREQ(MixerSlotName(project(), 0, 0, 1, nullptr), "Lite Reverb");
  EXPECT_EQ(Name(MixerPlayerId(0, 0, 1)), "Ch 1, Lite Reverb");
  EXPECT_EQ(SetMixerSlotPlugin(project(), 0, 0, 2, kVstEffectType, "Unknown"), nullptr);
  EXPECT_EQ(SetMixerSlotPlugin(project(), 0, 0, 2, kVstEffectType, "Echo"), nullptr);  // fails to open
  // The reverb holds plug-in slot 0. Neither failed attempt may leave slot 1 occupied.
  EXPECT_EQ(project()->slots.plugIns[1], nullptr);
  AudioPlugIn* strings = SetMixerSlotPlugin(project(), 0, 0, 1, kVstEffectType, "Strings");
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(project()->plugIns, strings);  // the reverb went when its slot was cleared
  EXPECT_EQ(strings->Next(), nullptr);
  EXPECT_EQ(EditMixerSlots(project(), 0, 0, 1, kClearSlot), Outcome::Done);
  EXPECT_EQ(project()->plugIns, nullptr);

  // Indices count from 0 and names from 1: send 0 reads 'Aux 1', and strip 3 reads "Ch 4".
  project()->mixer.slots[0][3][0] = kSlotSendEntry + 0;
  EXPECT_STREQ(MixerSlotName(project(), 0, 3, 0, nullptr), "Send to 'Aux 1'");
  EXPECT_EQ(Name(MixerPlayerId(0, 3, 0)), "Ch 4, Send to 'Aux 1'");
  EXPECT_STREQ(MixerSlotName(project(), 0, 8, 0, nullptr), "");
  project()->mixer.slots[0][3][1] = kSlotPlugInEntry + 9;  // an empty plug-in slot
  EXPECT_EQ(Name(MixerPlayerId(0, 3, 1)), "Ch 4, ?");
  EXPECT_EQ(Name(MixerPlayerId(1, 2, 3)), "Undefined");
  EXPECT_EQ(Name(MixerPlayerId(1, 2, 15)), "Aux 3 (basix)");
  EXPECT_EQ(Name(MixerPlayerId(1, 2, 9)), "Undefined");
  EXPECT_EQ(Name(MixerPlayerId(3, 0, 15)), "Undefined");
}

// The engine renders the desk's slots on its own thread, stopped or not: an
// instance closes and goes only while that render is held, however its
// slot is emptied.
TEST_F(MixerSlotsTest, APlugInClosesAndGoesOnlyWhileTheRenderIsHeld) {
  // Static, so the lambdas can use them without a capture. They outlast the test body, hence the
  // explicit reset.
  static int holds = 0;
  static std::vector<int> holdsAtExit;
  holds = 0;
  holdsAtExit.clear();
  // Counts nested holds, so a value above 0 means that the render is held and 0 that it runs.
  TheModelSeams().realTime.holdRender = [](bool on) { holds += on ? 1 : -1; };
  TheSoundObjectSeams().plugIns.message = [](AudioPlugIn*, FourCC kind) {
    if (kind == MakeCode("EXIT")) holdsAtExit.push_back(holds);
  };
  // Each entry empties slot 0 by a different route, and all of them must close the instance under
  // a hold.
  const std::vector<std::function<void()>> emptyings = {
      [this] { EXPECT_EQ(EditMixerSlots(project(), 0, 0, 0, kClearSlot), Outcome::Done); },   // "No Effect"
      [this] { SetMixerSlotPlugin(project(), 0, 0, 0, kVstEffectType, "Strings"); },          // another effect
      [this] { EXPECT_EQ(EditMixerSlots(project(), 0, 0, 0, kDeleteSlot), Outcome::Done); },  // "Delete"
      [this] { EXPECT_EQ(SetMixerSlotSend(project(), 0, 0, 0, 2), Outcome::Done); },          // a send
  };
  for (const auto& empty : emptyings) {
    ASSERT_NE(SetMixerSlotPlugin(project(), 0, 0, 0, MakeCode("Rvb1"), nullptr), nullptr);
    // Filling the slot may itself close a plug-in: the "Strings" left by the second route goes
    // when the third turn puts the reverb in. Clearing here leaves just the exit under test.
    holdsAtExit.clear();
    empty();
    ASSERT_EQ(holdsAtExit.size(), 1u);
    EXPECT_GE(holdsAtExit[0], 1) << "the render held while the instance closes";
    EXPECT_EQ(holds, 0) << "the render goes on afterwards";
  }
}

TEST_F(MixerSlotsTest, SynthRackNamesCarryTheirTags) {
  AudioPlugIn* organ = SetSynthSlotPlugin(project(), 1, "Organ");
  ASSERT_NE(organ, nullptr);
  EXPECT_EQ(SynthSlotPlugin(project(), 1), organ);
  // Channel 9 shows as [10], counted from 1. With a single "Organ" in the rack no slot tag is
  // needed.
  EXPECT_EQ(Name(SynthRackPlayerId(1, 9)), "Organ[10]");
  // A second "Organ" makes the name ambiguous, so the first one, in rack slot 1, now carries the
  // tag [02] ahead of its channel.
  ASSERT_NE(SetSynthSlotPlugin(project(), 3, "Organ"), nullptr);
  EXPECT_EQ(Name(SynthRackPlayerId(1, 9)), "Organ[02][10]");
  ASSERT_NE(SetSynthSlotPlugin(project(), 0, "Strings"), nullptr);
  EXPECT_EQ(Name(SynthRackPlayerId(0, 0)), "Strings");
  EXPECT_STREQ(SynthSlotName(project(), 0, nullptr), "Strings");
  EXPECT_EQ(SetSynthSlotPlugin(project(), 0, "Nothing"), nullptr);
  EXPECT_NE(SynthSlotPlugin(project(), 0), nullptr);  // an unknown name changes nothing
  // A null name empties the slot, unlike the unknown name above; both calls return null, so the
  // slot itself has to be checked.
  EXPECT_EQ(SetSynthSlotPlugin(project(), 0, nullptr), nullptr);
  EXPECT_EQ(SynthSlotPlugin(project(), 0), nullptr);
  EXPECT_EQ(Name(SynthRackPlayerId(0, 0)), "Undefined");
  EXPECT_EQ(SynthSlotPlugin(project(), 5), nullptr);
}

}  // namespace
}  // namespace velto::test
