// System exclusive through the driver: the output queue sent in chunks of
// 256 bytes, one per timer period; input split over the driver buffers and
// assembled into whole messages of at most 255 bytes.
#include "MidiFake.h"
#include "kernel/messages/MessageBox.h"

namespace velto::test {
namespace {

// Data bytes stay below 100 and so never look like a status byte, which starts at 0x80. The length
// must be at least 2 for both the $F0 and the $F7 to be there; zero is not allowed, as front()
// needs an element.
std::vector<std::uint8_t> Sysex(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i % 100);
  bytes.front() = 0xF0;
  bytes.back() = 0xF7;
  return bytes;
}

class MidiSysexTest : public MidiDriverTest {
 protected:
  // Every whole message the sysex input assembled, taken from its ring.
  static std::vector<std::vector<std::uint8_t>> TakeMessages() {
    std::vector<std::vector<std::uint8_t>> messages;
    // Each ring entry points to a length byte followed by that many message bytes: F0 11 F7 is
    // stored as 3, F0, 11, F7. One length byte is why no message can exceed 255 bytes.
    std::uint8_t* message = nullptr;
    while (SysexMessageRing().Pop(message)) messages.emplace_back(message + 1, message + 1 + message[0]);
    return messages;
  }
  // Feeds the assembler directly, without a port or lent buffers. The assembler keeps its state
  // between calls, so a message may be spread over several of them.
  static void Parse(const std::vector<std::uint8_t>& bytes) {
    ParseSysexInput(bytes.data(), bytes.data() + bytes.size());
  }
};

TEST_F(MidiSysexTest, AMessageOf600BytesGoesOutInThreeChunksOnThreePeriods) {
  OpenPortOne();
  RunTimerOnTestClock();
  const std::vector<std::uint8_t> message = Sysex(600);
  const std::atomic<std::int32_t>* remaining = QueueSysexOutput(0, message.data(), 600);
  ASSERT_NE(remaining, nullptr);
  std::vector<std::size_t> chunkSizes;
  std::vector<std::int32_t> remainingAfter;
  // The remaining count falls one period after a chunk is sent, when the pump finds it finished.
  // The first period sends 256 bytes and still shows 600, then come 344 and 88. The fourth sends
  // nothing and only brings the count to 0, hence four periods for three chunks.
  for (int period = 0; period < 4; ++period) {
    PumpSysexOutput();
    remainingAfter.push_back(remaining->load());
  }
  for (const auto& chunk : fake.out[0].chunks) chunkSizes.push_back(chunk.size());
  EXPECT_EQ(chunkSizes, (std::vector<std::size_t>{256, 256, 88}));
  EXPECT_EQ(remainingAfter, (std::vector<std::int32_t>{600, 344, 88, 0}));
  std::vector<std::uint8_t> sent;
  for (const auto& chunk : fake.out[0].chunks) sent.insert(sent.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(sent, message);
  EXPECT_EQ(MidiCounters().sysexRequests.load(), 1u);
  EXPECT_EQ(MidiCounters().sysexDone.load(), 1u);
  EXPECT_EQ(LastMidiStatusSent.load(), 0xF7);
  EXPECT_TRUE(SysexQueuesEmpty());
}

TEST_F(MidiSysexTest, The33rdMessageWhileTheFirstIsSendingIsRefused) {
  OpenPortOne();
  RunTimerOnTestClock();
  fake.holdLongMessages = true;
  const std::vector<std::uint8_t> message = Sysex(10);
  // A message keeps its queue entry until its last chunk is finished. The pump below hands the
  // first one to the port but frees nothing, so the queue is still full for the next request.
  for (int i = 0; i < kSysexQueueEntries; ++i) ASSERT_NE(QueueSysexOutput(0, message.data(), 10), nullptr) << i;
  PumpSysexOutput();
  EXPECT_EQ(QueueSysexOutput(0, message.data(), 10), nullptr);
  EXPECT_EQ(RealTimeErrorCount(kSysexOutputOverflow), 1);
  // A held chunk keeps the port busy: nothing more goes out.
  PumpSysexOutput();
  EXPECT_EQ(fake.out[0].chunks.size(), 1u);
  // Once the chunk is finished, a single pump both completes the first message and sends the
  // second: two chunks out, one message done.
  fake.FinishLong(0);
  PumpSysexOutput();
  EXPECT_EQ(fake.out[0].chunks.size(), 2u);
  EXPECT_EQ(MidiCounters().sysexDone.load(), 1u);
}

TEST_F(MidiSysexTest, TheQueueRefusesWhatItCannotSend) {
  const std::vector<std::uint8_t> message = Sysex(10);
  EXPECT_EQ(QueueSysexOutput(0, message.data(), 10), nullptr);  // port closed: not even counted
  EXPECT_EQ(MidiCounters().sysexRequests.load(), 0u);
  OpenPortOne();
  EXPECT_EQ(QueueSysexOutput(0, message.data(), 10), nullptr);  // no timer running
  RunTimerOnTestClock();
  EXPECT_EQ(QueueSysexOutput(0, message.data(), 0), nullptr);
  EXPECT_EQ(QueueSysexOutput(0, message.data(), -5), nullptr);
  EXPECT_EQ(QueueSysexOutput(0, nullptr, 10), nullptr);
  EXPECT_EQ(QueueSysexOutput(1, message.data(), 10), nullptr);  // only port 1 transmits
  // Five requests were refused since the port opened, but only four of them are counted.
  EXPECT_EQ(MidiCounters().sysexRequests.load(), 4u);
}

TEST_F(MidiSysexTest, FlushWaitsForTheQueuesAndEscEmptiesThem) {
  OpenPortOne();
  RunTimerOnTestClock();
  fake.holdLongMessages = true;
  const std::vector<std::uint8_t> message = Sysex(20);
  const std::atomic<std::int32_t>* remaining = QueueSysexOutput(0, message.data(), 20);
  ASSERT_NE(remaining, nullptr);
  StopTestTimer();
  // Static, so that the lambda can use it without a capture. The fake holds its long messages, so
  // the queue cannot empty by itself and only Esc ends the wait: three polls answer no, the fourth
  // yes.
  static int polls;
  polls = 0;
  TheEngineSeams().gui.escapePressed = [] { return ++polls > 3; };
  ScriptAnswers({0});
  FlushSysexOutput();
  EXPECT_EQ(polls, 4);
  EXPECT_EQ(remaining->load(), 0);
  EXPECT_EQ(LastShownBox().text, "Sysex-Out-System Resetted");
}

TEST_F(MidiSysexTest, FlushDoesNotWaitForPortsThatAreClosed) {
  OpenPortOne();
  RunTimerOnTestClock();
  fake.holdLongMessages = true;
  const std::vector<std::uint8_t> message = Sysex(20);
  const std::atomic<std::int32_t>* remaining = QueueSysexOutput(0, message.data(), 20);
  StopTestTimer();
  fake.FinishLong(0);
  CloseMidiOutputs();
  // Esc never comes here, so a flush that waited for the closed port would hang the test. The
  // count behind the returned pointer can still be read after the close and must be 0.
  TheEngineSeams().gui.escapePressed = [] { return false; };
  FlushSysexOutput();  // nothing could ever send it: dropped instead of waiting forever
  EXPECT_EQ(remaining->load(), 0);
  EXPECT_TRUE(SysexQueuesEmpty());
}

TEST_F(MidiSysexTest, FlushIsRefusedWhilePlaying) {
  ThePlayer().playing.store(-1);
  FlushSysexOutput();
  // Playing is switched off before the checks, so that nothing after the refused flush sees a
  // running player.
  ThePlayer().playing.store(0);
  EXPECT_NE(LastShownBox().text.find("HARD-"), std::string::npos);
  EXPECT_NE(LastShownBox().text.find("1028"), std::string::npos);
}

TEST_F(MidiSysexTest, ClosingWaitsUntilTheChunkWithThePortIsOut) {
  OpenPortOne();
  RunTimerOnTestClock();
  fake.holdLongMessages = true;
  const std::vector<std::uint8_t> message = Sysex(20);
  ASSERT_NE(QueueSysexOutput(0, message.data(), 20), nullptr);
  PumpSysexOutput();
  StopTestTimer();
  // The fake gives the chunk back after three checks. The counter standing at 0 afterwards shows
  // that the close kept asking until then and did not shut the port early.
  fake.releaseChecksUntilDone = 3;
  TheEngineSeams().gui.escapePressed = [] { return false; };
  CloseMidiOutputs();
  EXPECT_FALSE(MidiOutputIsOpen(0));
  EXPECT_EQ(fake.releaseChecksUntilDone, 0);

  // Esc gives up the wait; the port is closed all the same.
  OpenPortOne();
  RunTimerOnTestClock();
  ASSERT_NE(QueueSysexOutput(0, message.data(), 20), nullptr);
  PumpSysexOutput();
  StopTestTimer();
  fake.releaseChecksUntilDone = -1;
  TheEngineSeams().gui.escapePressed = [] { return true; };
  CloseMidiOutputs();
  EXPECT_FALSE(MidiOutputIsOpen(0));
}

TEST_F(MidiSysexTest, ReceivedSysexIsSplitOverTheBuffersAndTheBuffersGoBack) {
  OpenPortOne();
  // 600 bytes fill buffers of 256, 256 and 88, so 125 of the 128 remain lent until the pump reads
  // the three and lends them again.
  fake.ReceiveSysex(0, Sysex(600));
  EXPECT_EQ(MidiCounters().inLongDone.load(), 3u);
  EXPECT_EQ(fake.in[0].lent.size(), 125u);
  PumpSysexInput();
  EXPECT_EQ(fake.in[0].lent.size(), 128u);
  EXPECT_TRUE(TakeMessages().empty());  // longer than 255 bytes: dropped at its $F7
  // 254 data bytes fit; the other 344 and the $F7 are ignored.
  EXPECT_EQ(SysexCounters().ignored.load(), 598u - 254u + 1u);

  // Sent without a reset in between: the dropped message must leave the assembler ready for the
  // next $F0.
  fake.ReceiveSysex(0, Sysex(12));
  PumpSysexInput();
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Sysex(12));
  EXPECT_EQ(SysexCounters().messages.load(), 1u);
}

TEST_F(MidiSysexTest, SysexBeyondTheLentBuffersIsLostAndCounted) {
  OpenPortOne();
  // The 128 buffers of 256 bytes take 32768 bytes. The last 10 find no buffer and count as one
  // error, not one per byte.
  fake.ReceiveSysex(0, Sysex(kSysexInputBufferCount * kSysexInputBufferBytes + 10));
  EXPECT_EQ(MidiCounters().inLongDone.load(), static_cast<std::uint32_t>(kSysexInputBufferCount));
  EXPECT_EQ(MidiCounters().inLongError.load(), 1u);
  PumpSysexInput();  // all 128 taken up in one period, and lent again
  EXPECT_EQ(fake.in[0].lent.size(), static_cast<std::size_t>(kSysexInputBufferCount));
}

TEST_F(MidiSysexTest, ABufferThePortRefusesToTakeBackIsNeverReadAgain) {
  // The first 128 lendings succeed and the next one, which returns the used buffer, is refused.
  // Its message is still delivered once. If the buffer stayed in turn, the second pump would read
  // the same bytes and deliver the message again.
  fake.refuseBuffersFrom = kSysexInputBufferCount;  // the first lending only
  OpenPortOne();
  fake.ReceiveSysex(0, Sysex(12));
  PumpSysexInput();
  EXPECT_EQ(RealTimeErrorCount(kSysexInputNotOk), 1);
  EXPECT_EQ(TakeMessages().size(), 1u);
  PumpSysexInput();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MidiSysexTest, AssemblyFollowsTheBytes) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t messages;
    std::uint32_t ignored;
    std::uint32_t errors;
  };
  const std::vector<std::uint8_t> longest = Sysex(255);
  const std::vector<std::uint8_t> tooLong = Sysex(256);
  // In "status inside" the 0x90 breaks off the message and is one error, the 2 then has no start
  // and is the second, and the $F7 with nothing to end is ignored. A second $F0 starts over
  // without counting anything. At 256 bytes the $F0 and 254 data bytes fit, and the $F7 is the one
  // byte ignored.
  const std::vector<Case> cases = {
      {"whole", {{0xF0, 1, 2, 0xF7}}, 1, 0, 0},
      {"over two buffers", {{0xF0, 1, 2}, {3, 0xF7}}, 1, 0, 0},
      {"end without start", {{0xF7}}, 0, 1, 0},
      {"data without start", {{1, 2}}, 0, 0, 2},
      {"status inside", {{0xF0, 1, 0x90, 2, 0xF7}}, 0, 1, 2},
      {"restart", {{0xF0, 1, 0xF0, 2, 0xF7}}, 1, 0, 0},
      {"longest kept", {longest}, 1, 0, 0},
      {"one more dropped", {tooLong}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may leave a message unfinished and the counters raised, and both would spill into the
    // next case.
    ResetSysexInput();
    TakeMessages();
    for (const auto& piece : c.pieces) Parse(piece);
    const auto messages = TakeMessages();
    EXPECT_EQ(messages.size(), c.messages);
    EXPECT_EQ(SysexCounters().ignored.load(), c.ignored);
    EXPECT_EQ(SysexCounters().errors.load(), c.errors);
    // Contents are compared only for the long message sent in one piece; the short cases are
    // judged by their counts.
    if (c.messages == 1 && c.pieces.size() == 1 && c.pieces[0].front() == 0xF0 && c.pieces[0].size() > 10) {
      EXPECT_EQ(messages[0], c.pieces[0]);
    }
  }
}

TEST_F(MidiSysexTest, AFullMessageRingDropsTheNewMessageWithoutTouchingWaitingOnes) {
  const std::vector<std::uint8_t> first = {0xF0, 0x11, 0xF7};
  Parse(first);
  // Far more messages than the ring holds, and none is taken out meanwhile. The ring keeps the
  // oldest, so the second one found must be the loop's first, with data byte 0. A new message
  // assembled over a waiting one would change these bytes.
  for (int i = 0; i < 200; ++i) Parse({0xF0, static_cast<std::uint8_t>(i % 100), 0xF7});
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(SysexMessageRing().Capacity() - 1));
  EXPECT_EQ(messages[0], first);
  EXPECT_EQ(messages[1], (std::vector<std::uint8_t>{0xF0, 0, 0xF7}));
  EXPECT_GT(SysexCounters().ignored.load(), 0u);
}

}  // namespace
}  // namespace velto::test
