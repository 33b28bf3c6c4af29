// The mixing desk's insert slots changed on the GUI thread while the render
// thread processes them: a slot takes a built-in effect, a VST effect, a send
// and no effect in turn, and the render never meets an instance that is
// being made or taken away, nor half of an entry.
#include <cstddef>
#include <cstdint>

#include "plugins/effects/EffectCatalogue.h"
#include "plugins/editor/PlugInChoosers.h"
#include "SynthRackFixture.h"

namespace velto::test {
namespace {

std::uint32_t SlotChoiceOf(FourCC type) {
  const auto menu = EffectMenu();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == type) return kBuiltInEntryCode + static_cast<std::uint32_t>(i);
  }
  return kNoPlugInCode;
}

using DeskSlotsThreadsTest = SynthRackEngineTest;

TEST_F(DeskSlotsThreadsTest, EffectsComeAndGoInASlotWhileTheRenderProcessesIt) {
  const std::int32_t gain = AddInstrument(TestPlugIn("TestGain"));
  ASSERT_GE(gain, 0);
  const std::uint32_t choices[] = {SlotChoiceOf(MakeCode("Rvb1")), kVstEntryCode + static_cast<std::uint32_t>(gain),
                                   kAuxEntryCode + 1, kNoPlugInCode};
  RenderingThread render;
  int changes = 0;
  for (int round = 0; round < 10 || render.Blocks() < 40; ++round) {
    for (const std::uint32_t choice : choices) changes += ApplySlotChoice(kChannelsSection, 0, 0, choice) != 0 ? 1 : 0;
    if (round > 10000) break;
  }
  EXPECT_GE(render.Stop(), 40);
  EXPECT_GE(changes, 40);
  EXPECT_EQ(project()->plugIns, nullptr) << "the last choice left the slot empty";
}

}  // namespace
}  // namespace velto::test
