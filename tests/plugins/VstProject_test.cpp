// VST plug-ins in the inserts of a project file: named by their database
// entry, their state (program and bank) saved and restored; a plug-in the
// database does not know is named and the rest of the project opens.
#include <cstdlib>
#include <filesystem>

#include "EffectFixture.h"
#include "EffectsInProjects.h"
#include "files/FilesFixture.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/PlugInOffers.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHost.h"
#include "vst/TestPlugInState.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Every test starts with TestGain and TestChunk entered in the database, so it can put them in
// slots by name alone.
class VstProjectTest : public EffectsProjectTest {
 protected:
  void SetUp() override {
    EffectsProjectTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // copying would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // VST_PATH has to be set by this point, because a path cannot be built from a null pointer.
    const fs::path folder = std::getenv("VST_PATH");
    for (const char* name : {"TestGain", "TestChunk"}) {
      const std::string file = std::string(name) + ".so";
      fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / file, folder / file);
      ASSERT_NE(AddPlugInEntry((folder / file).c_str()), nullptr);
    }
  }
  void TearDown() override {
    ClearPlugInDatabase();
    FilesTest::TearDown();
  }

  static TestPlugInState& StateOf(AudioPlugIn& instance) {
    return *static_cast<TestPlugInState*>(VstEffectOf(instance)->object);
  }
};

TEST_F(VstProjectTest, PlugInStatesAreSavedAndRestored) {
  AudioPlugIn* gain = SetMixerSlotPlugin(project(), 0, 0, 0, kVstEffectType, "TestGain");
  AudioPlugIn* chunk = SetMixerSlotPlugin(project(), 0, 1, 2, kVstEffectType, "TestChunk");
  ASSERT_NE(gain, nullptr);
  ASSERT_NE(chunk, nullptr);
  // The values here are sums of powers of two (0.375 is 1/4 + 1/8), so a float holds them exactly
  // and the checks after reading can use plain equality.
  SetEffectParam(*gain, kOwnParam, 0.375f);
  SetEffectParam(*gain, kOwnParam + 2, 0.625f);
  SetEffectParam(*chunk, kOwnParam + 1, 0.875f);
  SetEffectParam(*gain, kWetDryParam, 0.5f);
  Project* read = SaveAndRead("vst.vlt");
  ASSERT_NE(read, nullptr);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  AudioPlugIn* gainRead = MixerSlotPlugin(read, 0, 0, 0);
  AudioPlugIn* chunkRead = MixerSlotPlugin(read, 0, 1, 2);
  ASSERT_NE(gainRead, nullptr);
  ASSERT_NE(chunkRead, nullptr);
  EXPECT_EQ(GetEffectParam(*gainRead, kOwnParam), 0.375f);
  EXPECT_EQ(GetEffectParam(*gainRead, kOwnParam + 2), 0.625f);
  EXPECT_EQ(GetEffectParam(*gainRead, kWetDryParam), 0.5f);
  EXPECT_EQ(GetEffectParam(*chunkRead, kOwnParam + 1), 0.875f);
  // Both projects are open at once, so different effect pointers show that reading made a new
  // instance instead of sharing the first one.
  EXPECT_NE(VstEffectOf(*gainRead), VstEffectOf(*gain)) << "a plug-in of its own";
}

TEST_F(VstProjectTest, APlugInTheDatabaseDoesNotKnowIsNamedAndTheRestOpens) {
  ASSERT_NE(SetMixerSlotPlugin(project(), 0, 0, 0, kVstEffectType, "TestGain"), nullptr);
  ASSERT_NE(SetMixerSlotPlugin(project(), 0, 0, 1, kVstEffectType, "TestChunk"), nullptr);
  ASSERT_EQ(SaveProject(PathOf("vst.vlt").c_str()), Outcome::Done);
  // The slot still holds TestChunk, so its entry cannot be removed and the call returns 0. Once
  // the slot is cleared, the same call returns -1. The save comes before both, so the file still
  // names the plug-in.
  ASSERT_EQ(RemovePlugInEntry(GetPlugInEntry(FindPlugInByName("TestChunk"))), 0) << "in use";
  EXPECT_EQ(EditMixerSlots(project(), 0, 0, 1, kClearSlot), Outcome::Done);
  ASSERT_EQ(RemovePlugInEntry(GetPlugInEntry(FindPlugInByName("TestChunk"))), -1);
  // Drops earlier messages, so that front() below comes from reading the project.
  Shown().clear();
  Project* read = ReadProject(PathOf("vst.vlt").c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_NE(MixerSlotPlugin(read, 0, 0, 0), nullptr);
  EXPECT_EQ(MixerSlotPlugin(read, 0, 0, 1), nullptr);
  ASSERT_FALSE(Shown().empty());
  EXPECT_NE(Shown().front().find("Couldn't install VST PlugIn 'TestChunk'"), std::string::npos) << Shown().front();
}

TEST_F(VstProjectTest, ManyPlugInsTheDatabaseDoesNotKnowAreCountedInOneMessage) {
  // Three strips with two slots each give 3 * 2 = 6 instances, the count expected in the message
  // at the end.
  for (int strip = 0; strip < 3; ++strip) {
    for (int slot = 0; slot < 2; ++slot) {
      ASSERT_NE(SetMixerSlotPlugin(project(), 0, strip, slot, kVstEffectType, "TestChunk"), nullptr);
    }
  }
  ASSERT_EQ(SaveProject(PathOf("many.vlt").c_str()), Outcome::Done);
  // All six slots must be emptied, since one remaining instance would keep the entry in use.
  for (int strip = 0; strip < 3; ++strip) {
    for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(EditMixerSlots(project(), 0, strip, slot, kClearSlot), Outcome::Done);
  }
  ASSERT_EQ(RemovePlugInEntry(GetPlugInEntry(FindPlugInByName("TestChunk"))), -1);
  Shown().clear();
  Project* read = ReadProject(PathOf("many.vlt").c_str());
  ASSERT_NE(read, nullptr);
  // Strip 2, slot 1 is the last one the loops filled.
  EXPECT_EQ(MixerSlotPlugin(read, 0, 2, 1), nullptr);
  ASSERT_EQ(Shown().size(), 1u) << Shown().back();
  EXPECT_EQ(Shown().front(), "Couldn't install 6 PlugIns\nin project 'many.vlt'\n(the first: VST PlugIn 'TestChunk')");
}

}  // namespace
}  // namespace velto::test
