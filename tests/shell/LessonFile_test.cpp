// Lesson files: the step records, their bounds, the round trip, the names
// a lesson may give, and the order of inserted steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "shell/LessonSteps.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/MessageBox.h"
#include "shell/lessons/LessonScript.h"
#include "support/RecordedBoxes.h"

namespace velto {
namespace {

LessonStep Step(std::int32_t time, LessonCommand command, const char* name = "", std::int16_t y = 0,
                std::int16_t x = 0) {
  return test::MakeLessonStep(time, command, name, y, x);
}

// Builds steps 10 apart in ascending time, so Append keeps them in order. The commands cycle
// through the whole range, and y runs negative while x runs positive, so a round trip also tests
// the signs.
LessonScript ScriptOf(std::int32_t count) {
  LessonScript script;
  for (std::int32_t i = 0; i < count; ++i) {
    script.Append(Step(i * 10, static_cast<LessonCommand>(i % kLessonCommandCount), "Pic01.Bmp",
                       static_cast<std::int16_t>(-i), static_cast<std::int16_t>(i)));
  }
  return script;
}

// The header of a file of `count` steps with that many records behind it.
std::vector<std::uint8_t> FileOf(std::int32_t count, std::int32_t records) {
  // The count in the header is overwritten apart from the records, so the two can disagree. It is
  // stored high byte first: 666 becomes 0x02 0x9A, and -1 becomes 0xFF 0xFF. Zero bytes make up
  // the length when more records are wanted than a script can hold.
  std::vector<std::uint8_t> bytes = SerializeLesson(ScriptOf(std::min(records, kLessonStepCapacity)));
  bytes[10] = static_cast<std::uint8_t>(count >> 8);
  bytes[11] = static_cast<std::uint8_t>(count);
  while (static_cast<std::int32_t>(bytes.size()) < kLessonHeaderBytes + records * kLessonFileRecordBytes) {
    bytes.push_back(0);
  }
  return bytes;
}

// Runs saving and loading on real files in the Lessons folder below VELTO_HOME, with the message
// boxes recorded so that a test can look up their texts.
class LessonFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    const char* home = std::getenv("VELTO_HOME");
    // The check comes before the path is built, since a path must not be made from a null pointer.
    // A fatal failure here also keeps the test body from running.
    ASSERT_NE(home, nullptr);
    lessons_ = std::filesystem::path(home) / "Lessons";
    std::filesystem::create_directories(lessons_);
  }
  static bool Showed(const std::string& text) {
    const auto& texts = test::RecordedBoxTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  test::RecordedBoxes boxes_{0};
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Binary mode leaves the bytes untranslated, and the stream closes at the end of the
    // statement, so the file is complete when a test loads it. An empty vector makes a file of no
    // bytes.
    std::ofstream(lessons_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
  }
  // A lesson file as messages name it: where the user finds it on the disk.
  std::string Place(const char* name) const {
    char place[256];
    HostToProgramPath((lessons_ / name).c_str(), place);
    return place;
  }
  std::filesystem::path lessons_;
};

TEST(LessonScriptFormat, TheFileHoldsTwelveBytesAndFortySixPerStepAndReadsBackUnchanged) {
  // The largest count, 665, needs both bytes of the count field and makes a file of 12 + 46 * 665
  // = 30602 bytes.
  for (const std::int32_t count : {1, 2, 7, 665}) {
    const LessonScript script = ScriptOf(count);
    const std::vector<std::uint8_t> bytes = SerializeLesson(script);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(12 + 46 * count)) << count;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "VLT!LESN");
    LessonScript read;
    ASSERT_TRUE(ParseLesson(bytes, read)) << count;
    ASSERT_EQ(read.Count(), count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(read.Steps()[i], script.Steps()[i]) << i;
  }
}

TEST(LessonScriptFormat, TheReaderRefusesWhatNoLessonFileHolds) {
  std::vector<std::uint8_t> wrongMagic = FileOf(1, 1);
  // Bytes 0 to 7 hold the magic, so index 3 is its exclamation mark. Byte 9 belongs to the
  // version, which stands just before the count in bytes 10 and 11.
  wrongMagic[3] = '?';
  std::vector<std::uint8_t> version = FileOf(1, 1);
  version[9] = 1;
  const std::vector<std::uint8_t> one = FileOf(1, 1);
  const std::vector<std::uint8_t> headerAlone(one.begin(), one.begin() + 12);
  // Each refused case breaks one rule of the reader. The record-short case, for example, announces
  // three steps, which need 12 + 3 * 46 = 150 bytes, but brings only 104.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool reads;
  } cases[] = {
      {"665 steps", FileOf(665, 665), true},
      {"666 steps", FileOf(666, 666), false},
      {"no step", FileOf(0, 0), false},
      {"a negative count", FileOf(-1, 1), false},
      {"a record short", FileOf(3, 2), false},
      {"the header alone", headerAlone, false},
      {"less than a header", {'V', 'L', 'T'}, false},
      {"a wrong magic", wrongMagic, false},
      {"version 1", version, false},
  };
  for (const auto& c : cases) {
    LessonScript script;
    EXPECT_EQ(ParseLesson(c.bytes, script), c.reads) << c.what;
    if (!c.reads) {
      EXPECT_EQ(script.Count(), 0) << c.what;
    }
  }
}

// A lesson plays until the clock reaches its steps: a step before 0 or far
// beyond any lesson's length would hold the Teacher without end.
TEST(LessonScriptFormat, StepsAtImpossibleTimesAreRefused) {
  const struct {
    std::int32_t time;
    bool reads;
  } cases[] = {
      {0, true},
      {kLatestLessonStepMs, true},
      {-1, false},
      {std::numeric_limits<std::int32_t>::min(), false},
      {kLatestLessonStepMs + 1, false},
      {0x7FFFFFF0, false},
      {std::numeric_limits<std::int32_t>::max(), false},
  };
  for (const auto& c : cases) {
    LessonScript script = ScriptOf(3);
    script.Steps()[2].time = c.time;  // the last step: the ones before it read well
    LessonScript read;
    // SerializeLesson writes the time as it stands; the refusal comes from ParseLesson. The two
    // good steps in front must be dropped as well, so the count is 0 and not 2.
    EXPECT_EQ(ParseLesson(SerializeLesson(script), read), c.reads) << c.time;
    EXPECT_EQ(read.Count(), c.reads ? 3 : 0) << c.time;
  }
}

// A name from a file names a file of the lesson folder and nothing else.
TEST(LessonScriptFormat, NamesFromFilesArePlainNamesCutAtThirtyOneCharacters) {
  // A name that could lead out of the folder becomes empty instead of being shortened to its last
  // part. That covers both kinds of slash, a drive colon and the parent folder; a control
  // character has the same effect.
  const struct {
    std::string field;
    std::string name;
  } cases[] = {
      {"Intro01.Bmp", "Intro01.Bmp"},
      {std::string(31, 'a'), std::string(31, 'a')},
      {std::string(32, 'b'), std::string(31, 'b')},  // no terminator in the field
      {"../../etc/passwd", ""},
      {"..", ""},
      {"Sub/Pic.Bmp", ""},
      {"Sub\\Pic.Bmp", ""},
      {"C:Pic.Bmp", ""},
      {"Pic\x01.Bmp", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The zeroed field supplies the terminator for shorter names. The copy adds none, so 32
    // letters fill the field to its last byte and the reader has to cut the name itself.
    std::array<std::uint8_t, kLessonNameBytes> field{};
    std::memcpy(field.data(), c.field.data(), std::min<std::size_t>(c.field.size(), field.size()));
    EXPECT_EQ(std::string(LessonNameFromField(field).data()), c.name) << c.field;
  }
}

TEST(LessonScriptFormat, ANameOfThirtyOneCharactersSurvivesAndTheThirtySecondByteIsTheTerminator) {
  LessonScript script;
  script.Append(Step(5, LessonCommand::kShowPicture, std::string(31, 'N').c_str()));
  std::vector<std::uint8_t> bytes = SerializeLesson(script);
  // A record starts behind the 12 header bytes and its name 6 bytes further on, so offset 12 + 6 +
  // 31 = 49 is the last of the name's 32 bytes.
  EXPECT_EQ(bytes[12 + 6 + 31], 0);
  LessonScript read;
  ASSERT_TRUE(ParseLesson(bytes, read));
  EXPECT_EQ(std::string(read.Steps()[0].name.data()), std::string(31, 'N'));
}

TEST(LessonScriptSteps, StepsOfOneTimeKeepTheirOrderAndANewOneGoesBehindThem) {
  LessonScript script;
  // The list grows as A, BA, BAC, BACD, EBACD: a new step goes in front of the first step with a
  // later time, and so behind those of equal time.
  ASSERT_TRUE(script.Insert(Step(100, LessonCommand::kShowPicture, "A")));
  ASSERT_TRUE(script.Insert(Step(50, LessonCommand::kShowPicture, "B")));
  ASSERT_TRUE(script.Insert(Step(100, LessonCommand::kShowPicture, "C")));
  ASSERT_TRUE(script.Insert(Step(100, LessonCommand::kShowPicture, "D")));
  ASSERT_TRUE(script.Insert(Step(0, LessonCommand::kShowPicture, "E")));
  std::string order;
  for (const LessonStep& step : script.Steps()) order += step.name[0];
  EXPECT_EQ(order, "EBACD");
}

TEST(LessonScriptSteps, TheStepAreaHoldsSixHundredSixtySixSteps) {
  LessonScript script;
  for (std::int32_t i = 0; i < 666; ++i) ASSERT_TRUE(script.Insert(Step(i, LessonCommand::kEnd))) << i;
  // Time 0 would belong near the front, yet a full area refuses the step and keeps its count. The
  // area holds one step more than the reader accepts from a file, where 665 is the limit.
  EXPECT_FALSE(script.Insert(Step(0, LessonCommand::kEnd)));
  EXPECT_EQ(script.Count(), 666);
}

TEST(LessonScriptSteps, TheNextPictureCountsUpTheDigitsBeforeTheDot) {
  // Only digits directly before the dot, or at the end of a name without one, count up, and 99
  // wraps to 00. A lone digit needs a character in front of it: Intro7 becomes Intro8, but 7.Bmp
  // stays as it is.
  const struct {
    const char* name;
    const char* next;
  } cases[] = {
      {"Pic09.Bmp", "Pic10.Bmp"}, {"Pic99.Bmp", "Pic00.Bmp"}, {"Intro7.Bmp", "Intro8.Bmp"},
      {"Pic.Bmp", "Pic.Bmp"},     {"7.Bmp", "7.Bmp"},         {"A19", "A20"},
      {"12.Bmp", "13.Bmp"},       {"P1x.Bmp", "P1x.Bmp"},
  };
  for (const auto& c : cases) EXPECT_STREQ(NextPictureName(c.name).data(), c.next) << c.name;
}

TEST_F(LessonFileTest, ALessonSavedLoadsAgainAndAFailedLoadSaysWhich) {
  const LessonScript script = ScriptOf(12);
  ASSERT_TRUE(SaveLesson("@AF\\Lessons\\Tour.Lsn", script));
  EXPECT_EQ(std::filesystem::file_size(lessons_ / "Tour.Lsn"), 12u + 46u * 12u);
  LessonScript read;
  ASSERT_TRUE(LoadLesson("@AF\\Lessons\\Tour.Lsn", read));
  EXPECT_EQ(read.Count(), 12);
  // Whatever the case of its extension on the disk.
  std::filesystem::rename(lessons_ / "Tour.Lsn", lessons_ / "Tour.LSN");
  EXPECT_TRUE(LoadLesson("@AF\\Lessons\\Tour.Lsn", read));

  Write("Bad.Lsn", FileOf(666, 666));
  EXPECT_FALSE(LoadLesson("@AF\\Lessons\\Bad.Lsn", read));
  // The script still held the 12 steps of the load before, so a refused file must also empty what
  // the caller passed in.
  EXPECT_EQ(read.Count(), 0);
  EXPECT_TRUE(Showed("Couldn't load lesson '" + Place("Bad.Lsn") + "'"));

  LessonScript endless = ScriptOf(2);
  endless.Steps()[1].time = std::numeric_limits<std::int32_t>::min();
  // Write puts the serialized bytes on the disk without SaveLesson, so the test rests on what
  // LoadLesson does with them.
  Write("Endless.Lsn", SerializeLesson(endless));
  EXPECT_FALSE(LoadLesson("@AF\\Lessons\\Endless.Lsn", read));
  EXPECT_TRUE(Showed("Couldn't load lesson '" + Place("Endless.Lsn") + "'"));
}

TEST_F(LessonFileTest, AnEditLessonThatIsMissingOrEmptyBeginsEmptyAnyOtherIsRefused) {
  // Three steps are put in beforehand, so a count of 0 shows that the load emptied the script and
  // did not merely leave it alone.
  LessonScript script = ScriptOf(3);
  EXPECT_TRUE(LoadLesson("@AF\\Lessons\\Edit.Lsn", script));
  EXPECT_EQ(script.Count(), 0);
  Write("edit.lsn", {});
  script = ScriptOf(3);
  // The special treatment goes by the name without regard to case. Under another name the same
  // empty file is refused, as Empty.Lsn shows below.
  EXPECT_TRUE(LoadLesson("@AF\\Lessons\\EDIT.Lsn", script));
  EXPECT_EQ(script.Count(), 0);
  Write("Empty.Lsn", {});
  EXPECT_FALSE(LoadLesson("@AF\\Lessons\\Empty.Lsn", script));
  EXPECT_FALSE(LoadLesson("@AF\\Lessons\\Missing.Lsn", script));
}

// A save that cannot finish leaves the lesson that was there.
TEST_F(LessonFileTest, AnswerNoToOverwriteKeepsTheOldLesson) {
  ASSERT_TRUE(SaveLesson("@AF\\Lessons\\Keep.Lsn", ScriptOf(2)));
  // The answer is set after the first save, which creates the file. The second save meets an
  // existing file, and the two lessons differ in length, so the count read back tells which one is
  // on the disk.
  test::RecordedBoxAnswer() = 1;  // No to "already exists => Overwrite ?"
  EXPECT_FALSE(SaveLesson("@AF\\Lessons\\Keep.Lsn", ScriptOf(5)));
  EXPECT_TRUE(Showed("Couldn't save lesson '" + Place("Keep.Lsn") + "'"));
  LessonScript read;
  ASSERT_TRUE(LoadLesson("@AF\\Lessons\\Keep.Lsn", read));
  EXPECT_EQ(read.Count(), 2);
}

}  // namespace
}  // namespace velto
