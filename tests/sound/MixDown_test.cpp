// MixDown as a user meets it before the render: the messages when audio is
// off or no composition is current, the range it proposes for loop and song
// compositions (with or without the selected parts), the dialog in both
// skins, and everything it changed given back when the user cancels or the
// range is empty. The file it writes: both headers byte for byte, the
// samples in each format's byte order, the size limit of the formats and
// the previous file kept when a render is given up.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "SoundWindowFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "files/audio/AudioFiles.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/door/SoundState.h"
#include "sound/mixdown/MixDown.h"
#include "sound/mixdown/MixdownFile.h"
#include "sound/mixdown/MixdownRange.h"
#include "support/IsolatedFolders.h"
#include "support/SoundFileFixture.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Follows MixDown from the action that starts it down to the bytes of the finished file. The first
// fixture makes a composition current, queues a callback that reads and closes the dialog, and
// then compares mute counts and interpolation with those from before. The second works on
// MixdownFile alone, whose calls go in the order Create, Append, Finish; an object destroyed
// before Finish leaves the earlier file as it was. Scripted answers and idle callbacks have to be
// in place before the call that needs them, because that call waits for them.
std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string ProgramPath(const fs::path& path) {
  char text[256];
  HostToProgramPath(path.c_str(), text);
  return text;
}

class MixDownTest : public SoundWindowTest {
 protected:
  void SetUp() override {
    SoundWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The tests start MixDown through DoUserFunc with its code, which finds the action only once
    // it is installed.
    InstallMixDownAction();
    DisableAudio = 0;
    // The type is program-wide and MixDown changes it for its run, so each test starts from -1 and
    // leaves -1 behind.
    SetGlobalInterpolationType(-1);
  }
  void TearDown() override {
    // A callback whose dialog never opened would otherwise run in the next test.
    Idle().clear();
    SetGlobalInterpolationType(-1);
    SetCurrentComposition(nullptr);
    SoundWindowTest::TearDown();
  }

  Composition* Song(char type) {
    Composition* song = NewComposition(project_, type, "Song");
    if (song != nullptr) SetCurrentComposition(song);
    return song;
  }
  // The sequence's length and the part's span are given separately: the range of a loop
  // composition comes from the first, the range of selected parts from the second.
  Part* AddPart(Composition* song, Ticks length, int track, Ticks start, Ticks end, bool selected = false) {
    Sequence* sequence = NewSequence(project_, "Seq");
    sequence->length = length;
    Part* part = NewPart();
    part->sequence = sequence;
    part->track = static_cast<std::uint8_t>(track);
    part->start = start;
    part->end = end;
    InsertPart(song, part, nullptr);
    if (selected) part->flags |= kSelected;
    return part;
  }

  // What the dialog shows, read when it is ready; then `close` is pressed.
  struct Seen {
    // The starting values differ from what the tests expect of a dialog, so a callback that never
    // ran shows up. The interpolation starts at -9 because -1 is a type in use.
    bool shown = false;
    std::string title;
    std::int32_t from = -1, to = -1, interpolation = -9;
    std::vector<int> muteCounts;
  };
  static Seen& Shown() {
    static Seen seen;
    return seen;
  }
  // Waits for the next dialog, notes what it shows, lets `extra` change or inspect it, and presses
  // the button with the code `close`. Call it before DoUserFunc; afterwards Shown() has the
  // result.
  void WhenDialog(FourCC close, std::function<void(FramedUpdate&)> extra = nullptr) {
    Shown() = Seen{};
    Idle().push_back([close, extra] {
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      // There is no second try here: `shown` stays false and the test reports it.
      if (dialog == nullptr) return;
      Seen& seen = Shown();
      seen.shown = true;
      seen.title = dialog->frameTitle.data();
      seen.from = GetUpdaterValue(*FieldLabelled(dialog, "From Position"));
      seen.to = GetUpdaterValue(*FieldLabelled(dialog, "To Position"));
      seen.interpolation = GetUpdaterValue(*FieldLabelled(dialog, "Interpolation Type"));
      // Read while the dialog is open, since the muting of unselected parts lasts only for the
      // run.
      for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) {
        seen.muteCounts.push_back(PartMuteCount(p));
      }
      // Runs before the click, so that values it sets are those the button confirms.
      if (extra) extra(*dialog);
      QueueClickOn(*ButtonWithCode(dialog, close));
    });
  }
  // The counts after the run, in the same part order as those noted in the dialog, so the two
  // lists can be compared.
  static std::vector<int> MuteCounts() {
    std::vector<int> counts;
    for (const Part* p = CurrentComposition()->parts; p != nullptr; p = p->Next()) counts.push_back(PartMuteCount(p));
    return counts;
  }

  TempFolder folder_;
};

TEST_F(MixDownTest, AudioSwitchedOffOrNoCompositionEndsWithItsMessage) {
  DisableAudio = 1;
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "Technical Preferences : Audio is disabled.");
  DisableAudio = 0;
  // No test step has made a composition current yet. This too ends with Done: a message to the
  // user counts as a regular end, not as a failure.
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "No current Composition");
}

TEST_F(MixDownTest, TheProposedRangeFollowsTheCompositionAndItsSelection) {
  struct Case {
    const char* what;
    char type;
    bool selectedOnly;
    MixdownRange expected;
  };
  const Case cases[] = {
      {"loop: the longest sequence of an audible track", kLoopComposition, false, {0, 7680}},
      {"song: the locators", kSongComposition, false, {960, 4800}},
      {"song, selected parts: from the first start to the last end", kSongComposition, true, {1920, 5760}},
  };
  for (const Case& c : cases) {
    Composition* song = Song(c.type);
    song->leftLocator = 960;
    song->rightLocator = 4800;
    // The parts on tracks 0 and 2 are the selected ones: the smaller start of 1920 and 3000 and
    // the larger end of 3840 and 5760 give 1920 to 5760. For the loop, 7680 on track 1 is the
    // longest sequence that is not muted.
    AddPart(song, 3840, 0, 1920, 3840, true);
    AddPart(song, 7680, 1, 0, 7680);
    AddPart(song, 3840, 2, 3000, 5760, true);
    AddPart(song, 19200, 3, 0, 19200);
    SetTrackMuteCount(song, 3, 1);  // muted: its longer sequence does not count
    const MixdownRange range = ProposeMixdownRange(*song, c.selectedOnly);
    EXPECT_EQ(range.start, c.expected.start) << c.what;
    EXPECT_EQ(range.end, c.expected.end) << c.what;
    // Let go before the composition is deleted, so that the current one never points to freed
    // memory.
    SetCurrentComposition(nullptr);
    DeleteComposition(song);
  }
}

TEST_F(MixDownTest, AnEndlessSelectedPartSpansTheLocatorRangeAndEndlessRangesAreNotRendered) {
  Composition* song = Song(kSongComposition);
  song->leftLocator = 0;
  song->rightLocator = 3840;
  AddPart(song, kEndless, 0, 960, kEndless, true);
  const MixdownRange range = ProposeMixdownRange(*song, true);
  EXPECT_EQ(range.start, 960);
  // The part has no end of its own, so it gets the length between the locators, 3840 - 0, counted
  // from its own start at 960.
  EXPECT_EQ(range.end, 960 + 3840);
  struct Case {
    MixdownRange range;
    bool renderable;
  };
  // One tick is enough to render; an empty or reversed range is not. kEndless is a mark rather
  // than a length, so the value just below it still passes.
  for (const Case c : {Case{{0, 1}, true}, Case{{5, 5}, false}, Case{{6, 5}, false}, Case{{0, kEndless}, false},
                       Case{{0, kEndless - 1}, true}}) {
    EXPECT_EQ(IsRenderableRange(c.range), c.renderable) << c.range.start << " to " << c.range.end;
  }
}

TEST_F(MixDownTest, SelectedPartsOnlyMutesTheOthersForTheRunAndCancelGivesAllBack) {
  Composition* song = Song(kSongComposition);
  song->leftLocator = 0;
  song->rightLocator = 3840;
  AddPart(song, 3840, 0, 0, 3840, true);
  AddPart(song, 3840, 1, 0, 3840);
  // Neither the -1 of SetUp nor the 2 that the dialog proposes, so a value not given back would be
  // noticed.
  SetGlobalInterpolationType(1);

  ScriptAnswers({0});  // "Only mixdown selected parts ?" Yes
  WhenDialog(kCancelButtonCode);
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);
  EXPECT_EQ(LastShownBox().text, "Only mixdown selected parts ?");
  ASSERT_TRUE(Shown().shown);
  EXPECT_EQ(Shown().title, "Mixdown To File");
  EXPECT_EQ(Shown().muteCounts, (std::vector<int>{0, 1})) << "the part that is not selected is muted";
  EXPECT_EQ(Shown().interpolation, 2) << "the dialog proposes Cubic Hermite";
  // After Cancel the mute of the second part is gone again, although the dialog saw it as 1.
  EXPECT_EQ(MuteCounts(), (std::vector<int>{0, 0}));
  EXPECT_EQ(GlobalInterpolationType(), 1);

  // The first part is still selected, so the question comes again; this time nothing may be muted.
  ScriptAnswers({1});  // No: every part, the locator range
  WhenDialog(kCancelButtonCode);
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);
  EXPECT_EQ(Shown().muteCounts, (std::vector<int>{0, 0}));
  EXPECT_EQ((std::array{Shown().from, Shown().to}), (std::array{0, 3840}));
}

TEST_F(MixDownTest, AnEmptyRangeRendersNothingAndTheInterpolationComesBack) {
  Composition* loop = Song(kLoopComposition);
  // An endless end is proposed for this loop, so even OK leads to a range that is not rendered.
  AddPart(loop, kEndless, 0, 0, kEndless);  // its longest sequence is endless
  SetGlobalInterpolationType(0);
  WhenDialog(kOkButtonCode, [](FramedUpdate& dialog) {
    // The user's choice of 1 holds for the run only: the check at the end expects the 0 from
    // before.
    SetUpdaterValue(*FieldLabelled(&dialog, "Interpolation Type"), 1);
  });
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);  // returns: no file dialog waits for an answer
  EXPECT_TRUE(Shown().shown);
  EXPECT_EQ(Shown().to, kEndless);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(GlobalInterpolationType(), 0);
}

// The parameter is the name of the skin, which also picks the reference picture.
class MixDownPicture : public MixDownTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MixDownPicture, TheDialogShowsTheRangeAndTheInterpolation) {
  UseSkin(GetParam());
  if (HasFatalFailure()) return;
  Composition* song = Song(kSongComposition);
  song->leftLocator = 3840;
  song->rightLocator = 3840 * 9;
  const std::string name = std::string("mixdown-dialog-") + GetParam();
  WhenDialog(kCancelButtonCode, [name](FramedUpdate& dialog) {
    // The comparison is made on the drawn screen, so the dialog has to be painted first. It
    // happens before the Cancel click, while the dialog is still there.
    UpdateScreen();
    ExpectAreaMatchesReference(name, dialog.Bounds());
  });
  EXPECT_EQ(DoUserFunc(kMixdownCode), Outcome::Done);
  EXPECT_TRUE(Shown().shown);
}

INSTANTIATE_TEST_SUITE_P(Skins, MixDownPicture, ::testing::Values("Default", "Light"));

// ---- the file

class MixdownFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptedAnswers();
    // This fixture opens no windows and builds on no other one, so it prepares the file buffers
    // itself.
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  }
  void TearDown() override { ClearScriptedAnswers(); }
  // Four frames: (1, -2), (0x1234, -32768), (32767, 0), (-1, 256).
  static std::vector<std::uint8_t> Frames(char order) {
    // The values cover both ends of the 16-bit range, negative numbers, and words whose two bytes
    // differ, so that swapped bytes or swapped channels change the result.
    const std::int16_t samples[8] = {1, -2, 0x1234, -32768, 32767, 0, -1, 256};
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t s : samples) {
      const auto word = static_cast<std::uint16_t>(s);
      const std::uint8_t high = static_cast<std::uint8_t>(word >> 8), low = static_cast<std::uint8_t>(word & 0xFF);
      // 0x1234 becomes 12 34 for 'B' and 34 12 for any other order.
      bytes.push_back(order == 'B' ? high : low);
      bytes.push_back(order == 'B' ? low : high);
    }
    return bytes;
  }
  TempFolder folder_;
};

TEST_F(MixdownFileTest, BothHeadersAreWrittenByteForByteWithTheSamplesInTheirOrder) {
  struct Case {
    const char* name;
    MixdownFormat format;
    std::uint32_t rate;
    std::vector<std::uint8_t> header;
  };
  // Four frames of 4 bytes make 16 bytes of samples. RIFF counts 36 + 16 = 52, and the byte rate
  // is 44100 x 4 = 176400, or 0x2B110. FORM counts 4 + 26 + 32 = 62, SSND 8 + 16 = 24. The AIFF
  // rate is an 80-bit float: exponent 0x400E stands for 2 to the 15th, so the top mantissa word is
  // the rate itself, 0xAC44 = 44100 or 0xBB80 = 48000.
  const Case cases[] = {
      {"take.Wav", MixdownFormat::Wave, 44100,
       {'R', 'I', 'F', 'F', 52, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
        0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 16, 0, 0, 0}},
      {"take.Aif", MixdownFormat::Aiff, 44100,
       {'F', 'O', 'R', 'M', 0, 0, 0, 62, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 2, 0, 0, 0, 4,
        0, 16, 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0, 'S', 'S', 'N', 'D', 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"take48.Aif", MixdownFormat::Aiff, 48000,
       {'F', 'O', 'R', 'M', 0, 0, 0, 62, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 2, 0, 0, 0, 4,
        0, 16, 0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0, 'S', 'S', 'N', 'D', 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const fs::path path = folder_.path() / c.name;
    MixdownFile file;
    ASSERT_EQ(file.Create(ProgramPath(path).c_str(), c.format), Outcome::Done) << c.name;
    const std::vector<std::uint8_t> frames = Frames(file.SampleByteOrder());
    // The count is in frames, not in bytes or single samples.
    ASSERT_EQ(file.Append(frames.data(), 4), Outcome::Done);
    // The rate is given only here, and the header is complete only after this call.
    ASSERT_EQ(file.Finish(c.rate), Outcome::Done);
    std::vector<std::uint8_t> expected = c.header;
    // The expected order comes from the format, not from SampleByteOrder(), so a wrong answer of
    // that method fails the comparison.
    const std::vector<std::uint8_t> samples = Frames(c.format == MixdownFormat::Aiff ? 'B' : 'L');
    expected.insert(expected.end(), samples.begin(), samples.end());
    EXPECT_EQ(Bytes(path), expected) << c.name;
  }
}

TEST_F(MixdownFileTest, TheFileStopsAtItsSizeLimitAndAGivenUpRenderKeepsThePreviousFile) {
  const fs::path path = folder_.path() / "mix.Wav";
  {
    MixdownFile file;
    ASSERT_EQ(file.Create(ProgramPath(path).c_str(), MixdownFormat::Wave), Outcome::Done);
    file.SetByteLimit(10);  // two and a half frames: two fit
    EXPECT_EQ(file.FramesLeft(), 2u);
    const std::vector<std::uint8_t> frames = Frames('L');
    // Four frames are offered and two fit. Reaching the limit is no failure: the rest is dropped
    // and the outcome is still Done, so a caller has to look at FramesLeft().
    ASSERT_EQ(file.Append(frames.data(), 4), Outcome::Done);
    EXPECT_EQ(file.FramesWritten(), 2u);
    EXPECT_EQ(file.FramesLeft(), 0u);
    ASSERT_EQ(file.Finish(44100), Outcome::Done);
  }
  const std::vector<std::uint8_t> good = Bytes(path);
  // The header's 44 bytes and two frames of 4 bytes.
  EXPECT_EQ(good.size(), 44u + 8u);
  {
    ScriptAnswers({0});  // "... already exists => Overwrite ?" Yes
    MixdownFile file;
    ASSERT_EQ(file.Create(ProgramPath(path).c_str(), MixdownFormat::Wave), Outcome::Done);
    const std::vector<std::uint8_t> frames = Frames('L');
    ASSERT_EQ(file.Append(frames.data(), 4), Outcome::Done);
  }  // given up before its header: the file is dropped
  // Agreeing to overwrite does not touch the earlier file yet; only Finish puts the new one in its
  // place.
  EXPECT_EQ(Bytes(path), good);
  ScriptAnswers({1});  // No: nothing is created
  MixdownFile refused;
  EXPECT_EQ(refused.Create(ProgramPath(path).c_str(), MixdownFormat::Wave), Outcome::Failed);
  EXPECT_EQ(Bytes(path), good);
}

// The file is made under the name the user typed; only a name without an
// extension gets the format's. A file of that name is asked about first.
TEST_F(MixdownFileTest, TheNameTypedIsKeptAndAnExistingFileIsAskedAbout) {
  struct Case {
    const char* typed;
    MixdownFormat format;
    const char* made;
  };
  const Case cases[] = {
      {"out.wav", MixdownFormat::Wave, "out.wav"},
      {"out.aiff", MixdownFormat::Aiff, "out.aiff"},
      {"mix", MixdownFormat::Wave, "mix.Wav"},
      {"take", MixdownFormat::Aiff, "take.Aif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MixdownFile file;
    ASSERT_EQ(file.Create(ProgramPath(folder_.path() / c.typed).c_str(), c.format), Outcome::Done);
    // Finishing without a frame still leaves a file, made of the header alone; `before` below is
    // such a file.
    ASSERT_EQ(file.Finish(44100), Outcome::Done);
    EXPECT_TRUE(fs::exists(folder_.path() / c.made));
  }
  // The iterator lists hidden files too, so a temporary file left behind would also be counted.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), {}), 4) << "no other file";

  const std::vector<std::uint8_t> before = Bytes(folder_.path() / "out.wav");
  for (const int answer : {1, 0}) {  // No, then Yes
    SCOPED_TRACE(answer);
    ScriptAnswers({answer});
    MixdownFile again;
    EXPECT_EQ(again.Create(ProgramPath(folder_.path() / "out.wav").c_str(), MixdownFormat::Wave),
              answer == 0 ? Outcome::Done : Outcome::Failed);
    // An answer left over would mean that the question was never asked.
    EXPECT_EQ(ScriptedAnswersLeft(), 0);
    EXPECT_TRUE(LastShownBox().text.ends_with("out.wav already exists => Overwrite ?")) << LastShownBox().text;
    // After No nothing is open, so only the turn with Yes writes.
    if (again.IsOpen()) {
      const std::vector<std::uint8_t> frames = Frames('L');
      ASSERT_EQ(again.Append(frames.data(), 4), Outcome::Done);
      ASSERT_EQ(again.Finish(44100), Outcome::Done);
    }
    // Yes replaces the bare header by a header with four frames, 16 bytes more; No leaves the size
    // alone.
    EXPECT_EQ(Bytes(folder_.path() / "out.wav").size(), before.size() + (answer == 0 ? 16u : 0u));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), {}), 4) << "no out.Wav beside out.wav";
}

// A MixDown or a wave save killed half-way (SIGKILL: nothing of the
// program runs after it) leaves its hidden temporary file in whatever
// folder it wrote, beside nothing else the program knows; the next start
// removes it, as it removes a killed project save's, while the temporary
// file of a save still running (another instance's) stays.
TEST_F(MixdownFileTest, AKilledSavesLeftoverAnywhereGoesAtTheNextStart) {
  const fs::path elsewhere = folder_.path() / "Elsewhere";
  fs::create_directories(elsewhere);
  const auto leftovers = [&elsewhere] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(elsewhere)) {
      if (entry.path().string().ends_with(".saving")) found.push_back(entry.path());
    }
    return found;
  };
  struct Case {
    const char* kind;
    // Does not return: the child process saves over and over until it is killed, and so never goes
    // on into the test's own code.
    void (*saveForEver)(const std::string& path);
  };
  const Case cases[] = {
      {"MixDown",
       [](const std::string& path) {
         // 4 MiB, which is the 1 << 20 frames of 4 bytes handed to Append; so much data keeps the
         // temporary file there long enough to be caught.
         const std::vector<std::uint8_t> frames(std::size_t{4} << 20);
         for (;;) {
           ScriptAnswers({0});  // "... already exists => Overwrite ?" Yes
           MixdownFile file;
           // Ends the child at once, without running the cleanup it inherited from the test
           // program.
           if (Failed(file.Create(path.c_str(), MixdownFormat::Wave))) std::_Exit(2);
           IgnoreOutcome(file.Append(frames.data(), 1 << 20), "the child is stopped while it saves");
           IgnoreOutcome(file.Finish(44100), "the child is stopped while it saves");
         }
       }},
      {"wave save",
       [](const std::string& path) {
         const std::vector<std::int16_t> samples(std::size_t{2} << 20);
         for (;;) {
           IgnoreOutcome(test::WriteSoundFixture(path.c_str(), MakeCode("WAV"), 44100, 2, samples.data(),
                                                 static_cast<std::int32_t>(samples.size() * 2)),
                         "the child is stopped while it saves");
         }
       }},
  };
  // Switched on before the fork so that the child inherits it. The notes kept about running saves
  // let the cleanup find a temporary file in a folder it would not otherwise look into.
  NoteSavesWhileTheyRun(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) c.saveForEver(ProgramPath(elsewhere / "take.wav"));
    // Frozen in the middle of a save, its temporary file as it is.
    bool frozen = false;
    int status = 0;
    // The save may finish between the moment its file is seen and the moment the child stops. The
    // folder is therefore looked at again once the child stands still; if the file has gone, the
    // child runs on and the next attempt follows.
    for (int attempt = 0; attempt < 100 && !frozen; ++attempt) {
      ASSERT_TRUE(WaitFor([&] { return !leftovers().empty(); }));
      ASSERT_EQ(::kill(child, SIGSTOP), 0);
      // SIGSTOP takes effect some time after kill returns; WUNTRACED makes this wait report the
      // stop.
      ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
      frozen = !leftovers().empty();
      if (!frozen) ::kill(child, SIGCONT);
    }
    ASSERT_TRUE(frozen);
    const std::vector<fs::path> running = leftovers();
    RemoveLeftoversOfKilledSaves();
    EXPECT_EQ(leftovers(), running) << "the save of a process still running stays";
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // A killed child keeps its process id until it is waited for, and until then could still pass
    // for a running save.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(leftovers(), running) << "a kill leaves the temporary file";
    RemoveLeftoversOfKilledSaves();  // the next start
    EXPECT_TRUE(leftovers().empty());
  }
  // Noting is a program-wide switch, so it goes off again before the folder of notes is checked.
  NoteSavesWhileTheyRun(false);
  EXPECT_TRUE(fs::is_empty(UserSettingsFolder() / "Saving")) << "no note outlives its save";
}

TEST_F(MixdownFileTest, TheFormatComesFromTheExtension) {
  struct Case {
    const char* path;
    bool known;
    MixdownFormat format;
  };
  // Upper and lower case count the same, and both "aif" and "aiff" mean AIFF. An unknown or
  // missing extension gives false.
  for (const Case c : {Case{"a.wav", true, MixdownFormat::Wave}, Case{"a.WAV", true, MixdownFormat::Wave},
                       Case{"a.aif", true, MixdownFormat::Aiff}, Case{"a.aiff", true, MixdownFormat::Aiff},
                       Case{"a.mp3", false, MixdownFormat::Wave}, Case{"a", false, MixdownFormat::Wave}}) {
    MixdownFormat format = MixdownFormat::Wave;
    EXPECT_EQ(MixdownFormatOfPath(c.path, format), c.known) << c.path;
    // For an unknown extension only the result is checked; what `format` then holds is left open.
    if (c.known) {
      EXPECT_EQ(format, c.format) << c.path;
    }
  }
}

}  // namespace
}  // namespace velto::test
