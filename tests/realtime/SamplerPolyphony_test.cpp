/*
 * Runs the polyphony measurement against a fake user and a fake processor, so its counts come out
 * the same on every machine. The hooks write what they are told into one shared script and read
 * their answers from it. A test sets those answers before calling TestPolyphony and reads the
 * record afterwards.
 */
#include <string>
#include <vector>

#include "SamplerFixture.h"

namespace velto::test {
namespace {

// What the polyphony test showed, and how the fake user answers.
struct PolyphonyScript {
  std::vector<std::string> messages;
  std::vector<std::string> progress;
  bool closeWithEscape = false;
  int speedCalls = 0;
  int slowAfter = 1 << 30;  // speed measurements before the machine "slows"
  int stops = 0;
};

// One static instance outlives each test, so SetUp has to replace it or counts and texts would
// carry over.
PolyphonyScript& Script() {
  static PolyphonyScript script;
  return script;
}

// The message hook returns false to act as closing with Escape. The speed hook counts before it
// compares, so slowAfter = 11 gives eleven fast readings and a slow twelfth.
PolyphonyTestHooks ScriptHooks() {
  return {.message = [](const char* text) {
            Script().messages.emplace_back(text);
            return !Script().closeWithEscape;
          },
          .progress = [](const char* text) { Script().progress.emplace_back(text); },
          .escapePressed = [] { return false; },
          .stopSequencer = [] { ++Script().stops; },
          .redrawAll = [] {},
          .processorSpeed = [] { return ++Script().speedCalls > Script().slowAfter ? 400000 : 9000000; }};
}

class SamplerPolyphonyTest : public SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    Script() = PolyphonyScript{};
  }
};

TEST_F(SamplerPolyphonyTest, CountsUpTo512StartsCleanAndFilteredThenStopsThem) {
  const PolyphonyResult result = TestPolyphony(ScriptHooks());
  EXPECT_TRUE(result.ran);
  EXPECT_EQ(result.clean, 512);
  EXPECT_EQ(result.filtered, 512);
  EXPECT_EQ(Script().messages.front(), "ProcessorSpeed=+- 9000000");
  EXPECT_EQ(Script().messages.back(), "Counted 512 clean, and 512 filtered polyphones");
  EXPECT_EQ(Script().progress.front(), "Please wait while checking ...");
  EXPECT_EQ(Script().progress[1], "Clean :   1");
  EXPECT_EQ(Script().stops, 1);
  EXPECT_EQ(ActiveVoiceCount(), 0);
  EXPECT_EQ(MidiInputBlockCount.load(), 0);
}

TEST_F(SamplerPolyphonyTest, StopsWhenTheProcessorSlowsDown) {
  Script().slowAfter = 11;  // the first measurement is the one shown
  const PolyphonyResult result = TestPolyphony(ScriptHooks());
  // Reading 1 is shown, readings 2 to 11 pass ten voices and reading 12 is slow: 10 + 1 = 11.
  EXPECT_EQ(result.clean, 11);  // the voice that slowed it down counts
  // The call counter only grows, so the filtered pass meets a slow reading at its first voice.
  EXPECT_EQ(result.filtered, 1);
}

TEST_F(SamplerPolyphonyTest, RefusesWhileAnInsertSlotIsUsedOrWhenClosedWithEscape) {
  project()->mixer.slots[1][2][3] = kSlotPlugInEntry;
  EXPECT_FALSE(TestPolyphony(ScriptHooks()).ran);
  EXPECT_EQ(Script().messages.back(), "Only when no plugins ...");
  // Cleared so that the second refusal can only come from the Escape answer.
  project()->mixer.slots[1][2][3] = 0;
  Script().closeWithEscape = true;
  EXPECT_FALSE(TestPolyphony(ScriptHooks()).ran);
  EXPECT_EQ(Script().stops, 0);
}

}  // namespace
}  // namespace velto::test
