// The module hooks that set up the clipboards and the sound list, and the
// clearing of both clipboards.
#include "ModelFixture.h"
#include "kernel/memory/RawMemory.h"
#include "model/BasxModule.h"
#include "model/objects/Clipboards.h"

namespace velto::test {
namespace {

class ClipboardsTest : public ModelTest {};

TEST_F(ClipboardsTest, EveryPhaseButColdMakesBothClipboardsEmpty) {
  // The tags are wiped by hand first, so the codes found afterwards must come from BasxInit.
  PartClipboard().tag = 0;
  EventClipboard().tag = 0;
  EXPECT_EQ(BasxInit(MakeCode("HOT!")), Outcome::Done);
  EXPECT_EQ(PartClipboard().tag, kCompositionCode);
  EXPECT_EQ(PartClipboard().type, 0);
  EXPECT_EQ(PartClipboard().parts, nullptr);
  // The initial part built into the clipboard must point back to the very composition that holds
  // it.
  EXPECT_EQ(PartClipboard().initialPart.composition, &PartClipboard());
  EXPECT_EQ(EventClipboard().tag, kSequenceCode);
  EXPECT_EQ(EventClipboard().events, nullptr);
}

TEST_F(ClipboardsTest, ColdReservesTheSoundListFromTheStartUpArena) {
  // The arena must exist before the COLD phase, which takes the sound list's memory from it.
  // Releasing it at the end keeps it from reaching later tests.
  ASSERT_TRUE(TheRawMemory().Allocate(kMinRawMemoryBytes));
  const std::uint64_t before = TheRawMemory().Reserved();
  EXPECT_EQ(BasxInit(MakeCode("COLD")), Outcome::Done);
  EXPECT_EQ(SoundList().size(), static_cast<std::size_t>(kSoundListSize));
  EXPECT_GE(TheRawMemory().Reserved() - before, 6528u);
  TheRawMemory().Release();
}

TEST_F(ClipboardsTest, ClearingFreesWhatTheClipboardsHold) {
  EXPECT_EQ(BasxInit(MakeCode("HOT!")), Outcome::Done);
  // Counted before the notes are added, so events that already exist do not disturb the result.
  const std::uint32_t eventsBefore = TheObjectMemory().LiveCount(kEventCode);
  AddNote(&EventClipboard(), 0, 60);
  AddNote(&EventClipboard(), 480, 62);
  Sequence* sequence = MakeSequence("Played", 960);
  AddPart(&PartClipboard(), sequence, 3, 0, 960);
  EXPECT_EQ(TheObjectMemory().LiveCount(kEventCode), eventsBefore + 2);
  ClearClipboards();
  EXPECT_EQ(TheObjectMemory().LiveCount(kEventCode), eventsBefore);
  EXPECT_EQ(PartClipboard().parts, nullptr);
  // Freeing the clipboard's part must also take it off its sequence's list. The sequence itself
  // lives on, or this would read freed memory.
  EXPECT_EQ(sequence->parts, nullptr);
  EXPECT_EQ(EventClipboard().events, nullptr);
}

}  // namespace
}  // namespace velto::test
