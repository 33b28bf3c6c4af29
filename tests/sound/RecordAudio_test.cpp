// Record Audio: what a take becomes (the latency offset, silence before a
// take that reached the input early, the "Start" locator, the patch, and the
// part and note placed in song and loop compositions), and the dialog run
// as a user runs it on an input of the test's making: Record, frames
// arriving, Esc, a name, and the wave, the patch and the kept options
// afterwards; its picture in both skins.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SoundWindowFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputEvent.h"
#include "gui/screen/RunLoop.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "sound/record/RecordAudio.h"
#include "sound/record/RecordTake.h"
#include "support/FakeAudioBackEnd.h"

namespace velto::test {
namespace {

// Samples count up from 1 through the interleaved channels, so none of them equals silence and
// each value tells its position. Ramp(2000, 2) ends at 4000; frames * channels must stay within
// 32767 to fit 16 bits.
RecordedTake Ramp(std::int32_t frames, std::int32_t channels) {
  RecordedTake take;
  take.channels = channels;
  take.rate = 44100;
  for (std::int32_t i = 0; i < frames * channels; ++i) take.samples.push_back(static_cast<std::int16_t>(i + 1));
  return take;
}

// Fixture for the functions that turn a finished take into a wave, a patch and a part, called
// directly without the dialog. They work on the current composition and the edited patch, which
// are global and are therefore reset after each test.
class RecordTakeTest : public SoundWindowTest {
 protected:
  void TearDown() override {
    SetCurrentComposition(nullptr);
    SetEditedPatch(nullptr);
    SoundWindowTest::TearDown();
  }
  Composition* Song(char type) {
    Composition* song = NewComposition(project_, type, "Song");
    if (song != nullptr) SetCurrentComposition(song);
    return song;
  }
  static std::int32_t Frames(const Wave* wave) { return WaveFrameCount(wave); }
  // The wave hands out its samples untyped for this purpose; the tests read them as interleaved
  // 16-bit values.
  static const std::int16_t* Samples(Wave* wave) { return reinterpret_cast<const std::int16_t*>(wave->Samples()); }
};

TEST_F(RecordTakeTest, TheOffsetIsBothLatenciesAndTheShiftWhileTheSequencerPlays) {
  struct Case {
    bool played;
    std::int32_t input, output, shift, offset;
  };
  // 1024 + 1024 - 3000 = -952 and 256 + 512 + 40000 = 40768. Without the sequencer there is
  // nothing to align to, so the third case gives 0 although latencies and shift are set.
  for (const Case c : {Case{true, 1024, 1024, -3000, -952}, Case{true, 256, 512, 40000, 40768},
                       Case{false, 1024, 1024, -3000, 0}, Case{true, 0, 0, 0, 0}}) {
    EXPECT_EQ(TakeOffset(c.played, c.input, c.output, c.shift), c.offset)
        << c.input << " + " << c.output << " + " << c.shift;
  }
}

TEST_F(RecordTakeTest, ANegativeOffsetPutsSilenceBeforeTheTakeAndTheStartLocatorSitsAtTheOffset) {
  struct Case {
    std::int32_t offset, silence, start;
  };
  // An offset of -952 adds 952 silent frames and leaves the locator at 0. An offset of 500 cuts
  // nothing off: the wave keeps its 2000 frames and the locator moves to 500.
  for (const Case c : {Case{-952, 952, 0}, Case{0, 0, 0}, Case{500, 0, 500}}) {
    Wave* wave = MakeTakeWave(project_, Ramp(2000, 2), c.offset, "Take");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Frames(wave), 2000 + c.silence) << c.offset;
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->locators[0].frame, c.start) << c.offset;
    EXPECT_STREQ(wave->locators[0].label, "Start");
    const std::int16_t* s = Samples(wave);
    // With silence this reads the sample just before the take, index 2 * 952 - 1 = 1903, which
    // must be 0. Without silence it reads index 0, which already belongs to the take and holds 1.
    EXPECT_EQ(s[2 * c.silence - (c.silence > 0 ? 1 : 0)], c.silence > 0 ? 0 : 1) << "silence, then the take";
    EXPECT_EQ(s[2 * c.silence], 1);
    // The last sample of the take, 2000 * 2 = 4000, shows that the silence was added in front and
    // pushed nothing out at the end.
    EXPECT_EQ(s[2 * (c.silence + 2000) - 1], 4000) << "the take whole";
  }
}

TEST_F(RecordTakeTest, TheTakeBecomesAPatchAndWhenTheSequencerRanAPartAtTheRightPlace) {
  struct Case {
    const char* what;
    char type;
    Ticks start, end;
    bool part;
    Ticks partStart, partEnd, note;
  };
  // Equal start and end ticks mean the sequencer did not run, so no part is made. In a song the
  // note lies relative to its part, 5000 - 3840 = 1160; in a loop the part begins at 0, so the
  // note keeps 5000.
  const Case cases[] = {
      {"the sequencer did not run", kSongComposition, 5000, 5000, false, 0, 0, 0},
      {"song: the part from the bar, the note at the start within it", kSongComposition, 5000, 9000, true, 3840,
       9000, 1160},
      {"loop: the part from 0 without end, the note at the start tick", kLoopComposition, 5000, 9000, true, 0, kEndless,
       5000},
  };
  for (const Case& c : cases) {
    Composition* song = Song(c.type);
    song->beatsPerBar = 4;
    Wave* wave = MakeTakeWave(project_, Ramp(1000, 1), 0, "Take");
    // The last argument turns normalizing off, so the take's samples play no role here.
    const CompletedTake done = CompleteTake(project_, wave, {c.start, c.end}, false);
    ASSERT_NE(done.patch, nullptr) << c.what;
    EXPECT_EQ(done.patch->wave, wave);
    EXPECT_EQ(done.patch->volume, 100);
    EXPECT_EQ(done.patch->release, 1);
    EXPECT_EQ(done.patch->start, 0) << "from the Start locator";
    EXPECT_EQ(EditedPatch(), done.patch);
    ASSERT_EQ(done.part != nullptr, c.part) << c.what;
    // Without a part there is no sequence or note to look at; the next case sets its own
    // composition.
    if (done.part == nullptr) continue;
    EXPECT_EQ(done.part->start, c.partStart) << c.what;
    EXPECT_EQ(done.part->end, c.partEnd) << c.what;
    const Event* note = done.part->sequence->events;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->position, c.note) << c.what;
    // The note lasts as long as the sequencer ran, 9000 - 5000 = 4000 ticks, whatever the length
    // of the wave.
    EXPECT_EQ(static_cast<Ticks>(note->length), c.end - c.start);
    // In a MIDI note message these bytes are the key and the velocity: key 64 at full velocity
    // 127.
    EXPECT_EQ(MidiWordByte(note->data, 1), 64);
    EXPECT_EQ(MidiWordByte(note->data, 2), 127);
    // The note addresses the new patch through its word, so it plays the take itself.
    EXPECT_EQ(note->player, MakePlayerId(kPatchKind, done.patch->word));
    EXPECT_STREQ(done.part->sequence->name, "Take");
    SetCurrentComposition(nullptr);
  }
}

TEST_F(RecordTakeTest, AutoNormalizeBringsTheTakeToFullScale) {
  Wave* wave = MakeTakeWave(project_, Ramp(1000, 1), 0, "Quiet");
  // Equal ticks keep the sequencer's part out of it. The wave is changed in place, so the samples
  // are read again through the same pointer.
  ASSERT_NE(CompleteTake(project_, wave, {0, 0}, true).patch, nullptr);
  std::int32_t peak = 0;
  // The ramp holds positive values alone, so its peak needs no absolute value; it starts at 1000
  // and must reach at least 32000.
  for (std::int32_t i = 0; i < 1000; ++i) peak = std::max<std::int32_t>(peak, Samples(wave)[i]);
  EXPECT_GE(peak, 32000);
}

// ---- the dialog on an input of the test's making

class RecordAudioTest : public SoundWindowTest {
 protected:
  // Puts a fake back end with one input behind the audio driver setting and replaces the setup
  // dialog with a function that answers at once. The driver setting and the setup functions are
  // global, so their old values are kept for TearDown.
  void SetUp() override {
    SoundWindowTest::SetUp();
    if (HasFatalFailure()) return;
    InstallRecordAudioAction();
    savedDriver_ = AudioOutDriverType;
    // Must name the same driver as alsa_, or the dialog would not be working with the fake input.
    AudioOutDriverType = kDriverAlsa;
    alsa_.opens = true;
    alsa_.inputs = {"Test In"};
    // The fake reports its latency as it opens, since the device is reached through this callback.
    alsa_.onOpen = [](AudioDevice& device) { device.latencyFrames.store(256); };
    savedSeams_ = TheAudioSetupSeams();
    // Stands in for the user: it picks a format row and returns true, which confirms the setup.
    TheAudioSetupSeams().runRecordSetup = [](RecordSetupChoices& choices) {
      choices.formatRow = 2;  // Stereo
      return true;
    };
    // The input device is shared between tests, so it starts from a cleared state.
    AudioInputDevice().state.store(0);
  }
  void TearDown() override {
    // A test that failed midway may leave steps behind, and they would otherwise run in a later
    // test's loop.
    Idle().clear();
    TheAudioSetupSeams() = savedSeams_;
    AudioOutDriverType = savedDriver_;
    // Confirming the setup writes these settings, as the first test shows with "Test In"; they are
    // put back so that the next test does not begin with a remembered input.
    RecordInDeviceIndex = 0;
    RecordInSampleRate = 44100;
    RecordInChannels = 0;
    RecordInDeviceName[0] = '\0';
    SetEditedPatch(nullptr);
    SoundWindowTest::TearDown();
  }

  // `frames` stereo frames arrive at the input: left rises, right falls.
  static void Arrive(std::int32_t frames) {
    // Static, because the buffers hold bare pointers into these vectors and the storage should
    // outlast the call.
    static std::array<std::vector<float>, 2> data;
    static std::array<AudioBuffer, 2> buffers;
    std::array<AudioBuffer*, 2> pointers{};
    for (int side = 0; side < 2; ++side) {
      data[side].assign(static_cast<std::size_t>(frames), 0.0f);
      // Each frame holds 0.25 on the left and -0.25 on the right, values that the finished wave
      // can be checked against.
      for (std::int32_t f = 0; f < frames; ++f) data[side][f] = (side == 0 ? 1.0f : -1.0f) * 0.25f;
      buffers[side] = AudioBuffer{};
      // Each side travels in a mono buffer of its own; the capture interleaves the two.
      buffers[side].channels = 1;
      buffers[side].capacity = buffers[side].frames = frames;
      buffers[side].data = data[side].data();
      buffers[side].state = kBufferUnscannedSignal;
      pointers[side] = &buffers[side];
    }
    DeliverCaptureBlock(AudioInputDevice(), pointers.data(), 2, frames);
  }
  // As many frames in blocks of at most 500, as an input hands them over.
  static void ArriveInBlocks(std::int32_t frames) {
    // 1200 frames arrive as 500, 500 and 200; a count of 0 delivers nothing.
    for (std::int32_t left = frames; left > 0; left -= 500) Arrive(std::min(left, 500));
  }
  // The step runs again once the dialog's next poll is due.
  static void WaitForPoll() {
    // Moves the test's clock on by one poll interval instead of really waiting, then keeps the
    // step queued.
    SetTestTicks(TestTicks() + kPollInterval);
    RetryLater() = true;
  }
  // The click is queued, not carried out at once, so its effect can be seen in a later step. The
  // dialog must be running when this is called.
  static void Press(FourCC code) { QueueClickOn(*ButtonWithCode(RunningRecordAudio(), code)); }

  FakeAudioBackEnd alsa_{kDriverAlsa};
  AudioSetupSeams savedSeams_{};
  std::int32_t savedDriver_ = 0;
};

TEST_F(RecordAudioTest, RecordEscAndANameMakeAWaveAndAPatchOfWhatArrived) {
  // Static, because the steps capture nothing; set again on the next line, since a static keeps
  // its value when the test is repeated.
  static bool recorded = false;
  recorded = false;
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() == nullptr) return;
    SetUpdaterValue(RunningRecordAudio()->shiftField, 40000);
    Press(kRecordButton);
  });
  Idle().push_back([] {
    // The queued click on Record may not have been handled yet, so the step waits until the take
    // is running before it delivers frames.
    if (!RunningRecordAudio()->recording) return void(RetryLater() = true);
    Arrive(1000);
    Arrive(500);
  });
  Idle().push_back([] {
    // Read after the frames came in and before Esc, to show that the arrival itself did not end
    // the take.
    recorded = RunningRecordAudio()->recording;
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);  // finishes the take
  });
  Idle().push_back([] {
    auto* naming = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (naming == nullptr) return;
    EXPECT_STREQ(naming->frameTitle.data(), "New Recording");
    // The name is typed key by key as a user would, and Return confirms it.
    QueueKeyDown('V', 0, 0, 0, 0);
    QueueKeyDown('o', 0, 0, 0, 0);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    // Waits until the naming dialog is gone and the record dialog is in front again; an earlier
    // Esc would reach the wrong dialog.
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() != RunningRecordAudio()) return void(RetryLater() = true);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);  // the second Esc closes
  });
  // This call returns once the dialog has closed, so the five steps above run inside it, in the
  // order they were queued.
  EXPECT_EQ(DoUserFunc(kRecordAudioCode), Outcome::Done);
  EXPECT_TRUE(recorded);
  EXPECT_EQ(RunningRecordAudio(), nullptr);
  EXPECT_FALSE(AudioInputDevice().IsDeviceStarted()) << "the input is closed with the dialog";
  Patch* patch = EditedPatch();
  ASSERT_NE(patch, nullptr);
  ASSERT_NE(patch->wave, nullptr);
  const Wave* wave = patch->wave;
  EXPECT_STREQ(wave->name, "Vo");
  EXPECT_EQ(wave->channels, 2);
  // 1000 + 500 frames, with neither the latency of 256 nor the shift of 40000 applied.
  EXPECT_EQ(WaveFrameCount(wave), 1500) << "the sequencer did not play: no offset";
  const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
  // 0.25 * 32768 = 8192.
  EXPECT_EQ(s[0], 8192);
  EXPECT_EQ(s[1], -8191);  // -0.25 as the capture rounds it
  EXPECT_EQ(KeptRecordAudioOptions().timeShift, 40000) << "the shift is shown again at the next opening";
  EXPECT_EQ(RecordInChannels, 3) << "the setup's Stereo is remembered in the settings";
  EXPECT_STREQ(RecordInDeviceName, "Test In");
}

TEST_F(RecordAudioTest, ClosingWhileRecordingDropsTheTake) {
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() == nullptr) return;
    Press(kRecordButton);
  });
  Idle().push_back([] {
    if (!RunningRecordAudio()->recording) return void(RetryLater() = true);
    Arrive(700);
    // Closes the dialog while the take is running, so the path through Esc and the naming dialog
    // is not taken.
    CloseIactor(*RunningRecordAudio());
  });
  EXPECT_EQ(DoUserFunc(kRecordAudioCode), Outcome::Done);
  EXPECT_EQ(EditedPatch(), nullptr);
  EXPECT_EQ(project_->waves, nullptr) << "no wave of a dropped take";
}

TEST_F(RecordAudioTest, TheSampleEditorOpensAfterTheSetupAndBeforeTheInputStarts) {
  static int setups = 0;
  static int editorOpenings = 0;
  // -1 cannot be a real count, so it shows whether the editor's action ran at all. For the same
  // reason the flag below starts as true and has to be turned false.
  static int setupsBeforeEditor = -1;
  static bool inputRanBeforeEditor = true;
  setups = editorOpenings = 0;
  setupsBeforeEditor = -1;
  inputRanBeforeEditor = true;
  // Counts its calls and confirms, leaving the choices as they were given.
  TheAudioSetupSeams().runRecordSetup = [](RecordSetupChoices&) { return ++setups, true; };
  // A probe takes the place of the sample editor and notes, at the moment of opening, how many
  // setups were done and whether the input was already running.
  ASSERT_TRUE(SetUserFuncAction(kWaveLaboCode, [](FourCC) {
    ++editorOpenings;
    setupsBeforeEditor = setups;
    inputRanBeforeEditor = AudioInputDevice().IsDeviceStarted();
  }));
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() == nullptr) return;
    Press(kRecordCloseButton);
  });
  EXPECT_EQ(DoUserFunc(kRecordAudioCode), Outcome::Done);
  EXPECT_EQ(editorOpenings, 1) << "once, no take made";
  EXPECT_EQ(setupsBeforeEditor, 1) << "the setup is confirmed first";
  EXPECT_FALSE(inputRanBeforeEditor) << "the input starts after the editor is open";
}

TEST(RecordProgressSpan, AMinuteAtFirstDoubledAsTheTakeGrowsNeverBeyondTheRoom) {
  constexpr std::int64_t kMinute = 44100 * 60;
  constexpr std::int64_t kPlenty = std::int64_t{1} << 30;
  struct Case {
    std::int64_t frames, room, span;
  };
  // The span doubles as soon as the take reaches it: one frame short of a minute still gives one
  // minute, and exactly a minute gives two. Five minutes go through 2 and 4 to 8. Three minutes
  // would give 4, but the room ends 7 frames later, so the room is the span.
  for (const Case c : {Case{0, kPlenty, kMinute}, Case{kMinute - 1, kPlenty, kMinute}, Case{kMinute, kPlenty, 2 * kMinute},
                       Case{5 * kMinute, kPlenty, 8 * kMinute}, Case{100, 2000, 2000},
                       Case{3 * kMinute, 3 * kMinute + 7, 3 * kMinute + 7}}) {
    EXPECT_EQ(RecordProgressSpan(c.frames, 44100, c.room), c.span) << c.frames << " of " << c.room;
  }
}

// The take may grow only as far as the free object memory takes it as a
// wave; the progress bar shows how much of that room it has filled, and a
// take that reaches it ends there with a message and is kept.
TEST_F(RecordAudioTest, ATakeThatFillsTheFreeMemoryEndsThereAndIsKept) {
  constexpr std::int64_t kRoomFrames = 2000;
  const std::int64_t free = static_cast<std::int64_t>(TheObjectMemory().FreeBytes());
  // The ballast's own header and the take's: a wave each.
  const std::int64_t filler =
      free - (std::int64_t{64} << 10) - 2 * static_cast<std::int64_t>(sizeof(Wave)) - kRoomFrames * 4 - 32;
  // The filler is positive if the free memory exceeds what is set aside: 64 KiB, two wave headers,
  // 2000 stereo frames of 4 bytes each, which is 8000 bytes, and 32 bytes more.
  ASSERT_GT(filler, 0);
  // Occupies the rest of the object memory, so that the dialog works out a limit of about 2000
  // frames.
  Wave* ballast = NewWave(project_, "Ballast", static_cast<std::int32_t>(filler));
  ASSERT_NE(ballast, nullptr);
  static std::int32_t limit = 0;
  static std::int32_t halfway = -1;
  static int polls = 0;
  limit = 0;
  halfway = -1;
  polls = 0;
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() == nullptr) return;
    Press(kRecordButton);
  });
  Idle().push_back([] {
    if (!RunningRecordAudio()->recording) return void(RetryLater() = true);
    // Read while recording, because the later steps and the final length are measured against the
    // limit of this very take.
    limit = RunningRecordAudio()->frameLimit;
    ArriveInBlocks(limit / 2);
  });
  Idle().push_back([] {
    const ProgressBar& bar = RunningRecordAudio()->progress;
    // The bar moves at a poll, not when frames arrive, so the clock is advanced until the position
    // has changed.
    if (bar.position == 0) return WaitForPoll();
    halfway = bar.position;
    // The message about the full room appears while the dialog's loop is running, so its answer
    // must be ready before the frames that cause it.
    ScriptAnswers({0});
    ArriveInBlocks(limit);  // more than is left
  });
  Idle().push_back([] {
    auto* naming = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    // Each try advances the clock by one poll. The count of 100 bounds the wait, so a take that
    // never ends makes the test fail instead of hang.
    if (naming == nullptr && ++polls < 100) return WaitForPoll();  // the poll finds the room full
    if (naming == nullptr) {
      ADD_FAILURE() << "the take went on past the room it had";
      // The remaining steps wait for a naming dialog that did not come; they are dropped and the
      // dialog is closed so that DoUserFunc can return.
      Idle().clear();
      return CloseIactor(*RunningRecordAudio());
    }
    QueueKeyDown('F', 0, 0, 0, 0);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() != RunningRecordAudio()) return void(RetryLater() = true);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(DoUserFunc(kRecordAudioCode), Outcome::Done);
  // The exact limit depends on how the memory rounds its blocks, hence the tolerance of 16 frames.
  EXPECT_NEAR(limit, kRoomFrames, 16) << "the room the free memory leaves";
  // The room is far below a minute, so it is the bar's whole span, and a half-filled room stands
  // at 5000.
  EXPECT_NEAR(halfway, 5000, 2) << "half the room is half the bar";
  EXPECT_EQ(LastShownBox().text, "There is no room for a longer take: recording ends here.");
  const Patch* patch = EditedPatch();
  ASSERT_NE(patch, nullptr);
  ASSERT_NE(patch->wave, nullptr) << "the take is kept";
  EXPECT_STREQ(patch->wave->name, "F");
  // The surplus frames are cut off: the wave is exactly as long as the limit, not shorter or
  // longer.
  EXPECT_EQ(WaveFrameCount(patch->wave), limit);
}

// Inherits the fake input and the ready-made setup, so the dialog opens the same way for each
// skin.
class RecordAudioPicture : public RecordAudioTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordAudioPicture, TheDialogShowsItsFieldsMetersAndButtons) {
  UseSkin(GetParam());
  if (HasFatalFailure()) return;
  // Static, because the step captures nothing yet needs the picture's name, and filled anew for
  // each skin.
  static std::string name;
  name = std::string("record-audio-") + GetParam();
  Idle().push_back([] {
    if (RunningRecordAudio() == nullptr || ReadyFrontFrame() == nullptr) return;
    // Pending drawing has to reach the screen before the dialog's area is compared.
    UpdateScreen();
    ExpectAreaMatchesReference(name, RunningRecordAudio()->Bounds());
    // Closes the dialog after the comparison; otherwise DoUserFunc would not return.
    Press(kRecordCloseButton);
  });
  EXPECT_EQ(DoUserFunc(kRecordAudioCode), Outcome::Done);
}

INSTANTIATE_TEST_SUITE_P(Skins, RecordAudioPicture, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test
