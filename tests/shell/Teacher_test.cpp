// The Teacher: where the lesson frame's parts lie, the clock, the sound
// offsets, the rate file, pictures plain and packed, seeking over pictures,
// a lesson played through step by step, its keys, the editor, and a whole
// run from the lesson list with the pictures looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/LessonSteps.h"
#include "controls/BigScreenTestSupport.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputWatch.h"
#include "gui/skin/Layout.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/bytes/RunLength.h"
#include "kernel/text/Text.h"
#include "shell/lessons/LessonMedia.h"
#include "shell/lessons/LessonPlayer.h"
#include "shell/ShellSettings.h"
#include "shell/lessons/Teacher.h"
#include "support/RecordedBoxes.h"
#include "support/ZeroedBytes.h"

namespace velto {

// gtest compares inside its own namespace and finds this operator only by argument-dependent
// lookup, so it has to stand in velto itself; moved into the unnamed namespace below, EXPECT_EQ on
// two Rects would no longer compile.
inline bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width;
}

namespace {

using test::RecordedBoxTexts;

// One string stands for a row and one letter for a pixel, so a test can alter single rows before
// test::BmpBytes encodes them. Height and width must not be negative, because the casts would turn
// them into huge sizes.
std::vector<std::string> SolidRows(std::int32_t height, std::int32_t width, char letter) {
  return std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), letter));
}

// Positions go y before x and height before width, counted from the corner of the lesson area and
// not of the screen.
LessonStep TeacherStep(std::int32_t time, LessonCommand command, const char* name = "", std::int16_t y = 0,
                std::int16_t x = 0, std::int16_t height = 0, std::int16_t width = 0) {
  return test::MakeLessonStep(time, command, name, y, x, height, width);
}

class TeacherTest : public test::BigScreenTest {
 protected:
  static constexpr std::int32_t kHeight = 600;
  static constexpr std::int32_t kWidth = 800;

  // A failed ASSERT in here makes gtest skip the test body but still run TearDown, so TearDown has
  // to cope with a fixture that is only partly set up.
  void SetUp() override {
    BigScreenTest::SetUp();
    // The base fixture has already run, so both memories are reset and set up again on larger
    // blocks. Each block is assigned before Init, which takes pointers to its beginning and end.
    TheObjectMemory().Reset();
    objects_.Assign(std::size_t{24} << 20);
    ASSERT_TRUE(TheObjectMemory().Init(objects_.data(), objects_.data() + objects_.size(), kBlockAlignment, false));
    bigFrameMemory_.Assign(std::size_t{16} << 20);
    TheFrameMemory().Reset();
    ASSERT_TRUE(TheFrameMemory().Init(bigFrameMemory_.data(), bigFrameMemory_.data() + bigFrameMemory_.size(), 4,
                                      true, 1024));
    MakeScreen(false, kHeight, kWidth, 32);
    ASSERT_NE(InitFileBuffers(), Outcome::Failed);
    ResetShellSettings();
    // These come after ResetShellSettings, so that the reset cannot replace them.
    ShellLayouts[kTeacherOutterLayout] = -1;
    ShellLayouts[kTeacherInnerLayout] = -2;
    ShellLayouts[kTeacherClockLayout] = -2;
    // The tests write into Lessons below this folder and open the same files as
    // "@AF\\Lessons\\...". The list and start-up tests count on finding no lesson there at first,
    // and nothing in this fixture empties the folder.
    const char* home = std::getenv("VELTO_HOME");
    ASSERT_NE(home, nullptr);
    lessons_ = std::filesystem::path(home) / "Lessons";
    std::filesystem::create_directories(lessons_);
    frame_.castsShadow = 0;
    // Box texts are recorded from here on and each box is answered with 0, which is Yes. The
    // editor test relies on that answer to get its lesson saved. Being optional, the recorder can
    // start last in SetUp and end first in TearDown.
    boxes_.emplace(0);
  }

  // The frame is closed and the media released before the base fixture is torn down. The IsOpen
  // check covers the tests that never open the frame and those that fail early.
  void TearDown() override {
    boxes_.reset();
    if (frame_.IsOpen()) CloseIactor(frame_);
    media_.Release();
    ResetShellSettings();
    // Some tests let the clock step on by itself; without this the next test would start with a
    // moving clock, and its exact times would be off.
    test::SetTestTickStep(0);
    BigScreenTest::TearDown();
  }

  // An existing file is replaced, which lets a test write the same name again and again. The
  // stream is a temporary, so the file is closed and complete when Write returns.
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(lessons_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WritePicture(const std::string& name, std::int32_t height, std::int32_t width, char letter) {
    Write(name, test::BmpBytes(SolidRows(height, width, letter)));
  }
  // The steps pass through the program's own SerializeLesson, so the file has the form that Begin
  // and LoadLesson read. The values expected of NextStep() are indexes into this list, counted
  // from 0.
  void WriteLesson(const std::string& name, std::initializer_list<LessonStep> steps) {
    LessonScript script;
    for (const LessonStep& step : steps) script.Append(step);
    Write(name, SerializeLesson(script));
  }

  // The full-screen frame a lesson is played in.
  void OpenFrame() {
    SetupFrameSized(frame_, nullptr, nullptr, kHeight, kWidth, nullptr);
    OpenIactor(frame_, nullptr, 0, 0);
    ShowIactor(frame_, true, true);
    UpdateScreen();
    // A 640 x 480 picture takes 1,228,800 bytes even at four bytes a pixel, so 4 MB is ample. A
    // failed ASSERT leaves only OpenFrame; the calling test goes on.
    ASSERT_TRUE(media_.Reserve(4 << 20));
  }

  // Reads what has reached the window, in screen coordinates, so callers add the corner of the
  // lesson area. After Seek and End the tests call UpdateScreen first to bring the drawing there.
  static ColourWord At(std::int32_t y, std::int32_t x) { return test::TestWindow::pixels->ColourAt(y, x); }

  // The pictures are for looking at and nothing compares them. The name "teacher-list" gives
  // shell-teacher-list.bmp in the folder that the build sets.
  static void SaveScreen(const std::string& name) {
    const Rect all = MakeRect(0, 0, kHeight, kWidth);
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/shell-" + name + ".bmp", all, WindowPixels(all));
  }

  // Passes of the lesson, the clock moved on by `ms` before each.
  static bool Passes(LessonPlayer& player, std::int32_t count, std::uint32_t ms) {
    for (std::int32_t i = 0; i < count; ++i) {
      test::SetTestTicks(test::TestTicks() + ms);
      // Stops at the first pass that ends the lesson, so no pass runs on a lesson that is over.
      // Passes(player, 2, 50) moves the clock on by 100 ms in all when both passes succeed.
      if (!player.Pass()) return false;
    }
    return true;
  }

  // Chooses a row of the pop-up list that has the focus; false when none has.
  static bool ChooseRow(std::int32_t n) {
    // The cast gives null both when nothing has the focus and when something other than a list has
    // it, so callers can simply try again later.
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    if (list == nullptr) return false;
    SetChooserPosition(*list, 0, n, false);
    ChooseCurrentEntry(*list);
    return true;
  }

  // The whole text must match, and boxes from earlier in the test count too. Loops that ask about
  // one round therefore clear the recorded texts first.
  static bool Showed(const std::string& text) {
    return std::find(RecordedBoxTexts().begin(), RecordedBoxTexts().end(), text) != RecordedBoxTexts().end();
  }

  // Object memory is set up on this block, so it has to live as long as anything allocated there.
  test::ZeroedBytes objects_;
  std::filesystem::path lessons_;
  Frame frame_;
  LessonMedia media_;
  std::optional<test::RecordedBoxes> boxes_;
};

TEST(TeacherPlaces, TheAreaIsCentredAndTheButtonsLieBelowIt) {
  const LayoutBorders inner{.top = 8, .bottom = 10, .left = 6, .right = 6};
  const LayoutBorders button{.top = 3, .bottom = 3, .left = 4, .right = 4};
  // The 480 x 640 area is centred: (600 - 480) / 2 = 60 and (800 - 640) / 2 = 80. The inner border
  // widens it to 498 x 652 at (52, 74). Buttons are 5 + 3 + 3 = 11 high, and play is 20 + 4 + 4 =
  // 28 wide, centred at (800 - 28) / 2 = 386. Eight pixels separate it from its neighbours. Below
  // the inner frame, which ends at 550, 50 rows remain, and (50 - 11) / 2 rounded down puts the
  // buttons at 569.
  const TeacherPlaces big = PlaceTeacher(600, 800, inner, button, 5, {10, 20, 10});
  EXPECT_EQ(big.area, MakeRect(60, 80, 480, 640));
  EXPECT_EQ(big.inner, MakeRect(52, 74, 498, 652));
  EXPECT_EQ(big.play, MakeRect(569, 386, 11, 28));
  EXPECT_EQ(big.rewind, MakeRect(569, 360, 11, 18));
  EXPECT_EQ(big.forward, MakeRect(569, 422, 11, 18));
  // The lesson area fills a 640 x 480 screen: no frame around it, no buttons.
  const TeacherPlaces small = PlaceTeacher(480, 640, inner, button, 5, {10, 20, 10});
  EXPECT_EQ(small.area, MakeRect(0, 0, 480, 640));
  EXPECT_TRUE(small.inner.IsEmpty());
  EXPECT_TRUE(small.play.IsEmpty());
  EXPECT_TRUE(small.rewind.IsEmpty());
  EXPECT_TRUE(small.forward.IsEmpty());
}

TEST(TeacherClock, ShowsMillisecondsInTheEditorAndMinutesAndSecondsOtherwise) {
  const struct {
    std::int32_t ms;
    bool edit;
    // The editor pads the milliseconds to nine places. Otherwise minutes and seconds take two
    // places each and the rest is cut off, not rounded: 754999 ms are 754 whole seconds, 12
    // minutes and 34 seconds.
    const char* text;
  } cases[] = {{1234, true, "Time=     1234"}, {61000, false, "Time= 1' 1''"}, {754999, false, "Time=12'34''"}};
  for (const auto& c : cases) {
    char text[64];
    LessonClockText(c.ms, c.edit, text);
    EXPECT_STREQ(text, c.text) << c.ms;
  }
}

// Seek offsets and durations follow the rate the sounds were made at.
TEST(LessonSound, SeekingIntoASoundUsesItsOwnRate) {
  // A sample takes two bytes, so 11025 samples a second make 22050 bytes a second. With the step
  // at 1000 and the time at 3000, 2 s have passed, which gives offset 44100. An offset that
  // reaches the length, such as 88200 of 88200 bytes, already counts as ended. Offsets stay even,
  // since an odd one would join halves of two samples.
  const struct {
    std::int32_t rate, stepTime;
    std::int64_t bytes;
    std::int32_t time, offset;
  } cases[] = {
      {11025, 1000, 88200, 3000, 44100},  // 4 s of sound, 2 s in
      {11025, 1000, 88200, 5000, -1},     // it has ended
      {11025, 1000, 88200, 999, -1},      // not begun
      {22050, 1000, 88200, 2000, 44100},  // 2 s of sound, 1 s in
      {22050, 1000, 88200, 3000, -1},
      {44100, 1000, 88200, 1500, 44100},  // 1 s of sound, 0.5 s in
      {44100, 1000, 88200, 2000, -1},
      {11025, 0, 88200, 11, 242},         // 242.55 bytes: rounded, then a whole sample
      {11025, 0, 88200, 7, 154},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LessonSoundStart(c.stepTime, c.bytes, c.time, c.rate), c.offset) << c.rate << " " << c.time;
  }
  EXPECT_EQ(LessonSoundMilliseconds(88200, 11025), 4000);
  EXPECT_EQ(LessonSoundMilliseconds(88200, 22050), 2000);
  EXPECT_EQ(LessonSoundMilliseconds(88200, 44100), 1000);
}

TEST_F(TeacherTest, TheRateFileNamesOneOfThreeRates) {
  // This has to come first, because the file written by the loop stays in the folder.
  EXPECT_EQ(ReadLessonSampleRate(), 11025) << "no file";
  // A line end after the number does no harm. Text that is no known rate, empty or far too long
  // gives the same 11025 as a missing file, even when its last digits read 44100.
  const struct {
    std::string text;
    std::int32_t rate;
  } cases[] = {{"22050", 22050}, {"44100\r\n", 44100}, {"11025", 11025}, {"12345", 11025},
               {"", 11025},      {"abc", 11025},       {"0000000000000000044100", 11025}};
  for (const auto& c : cases) {
    Write("ASR.Bin", std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    EXPECT_EQ(ReadLessonSampleRate(), c.rate) << c.text;
  }
}

TEST_F(TeacherTest, APackedPictureLooksLikeThePlainOneAndABrokenOneIsRefused) {
  std::vector<std::string> rows = SolidRows(12, 20, 'R');
  // Changing colours within one row give the packer short runs and single values, next to the long
  // runs of the solid rows.
  rows[3] = "RGBYCMWRGBYCMWRRRRRR";
  const std::vector<std::uint8_t> plain = test::BmpBytes(rows);
  Write("Plain.Bmp", plain);
  std::vector<std::uint8_t> packed(plain.size() * 2 + 16);
  // Packing begins at offset 4 to leave room for the "CBMP" mark that tells a packed picture from
  // a plain one. The returned size does not count the mark, hence the 4 added in the resize.
  const std::int32_t size = PackRuns(plain.data(), plain.data() + plain.size(), packed.data() + 4,
                                     packed.data() + packed.size());
  ASSERT_GT(size, 0);
  std::copy_n("CBMP", 4, packed.begin());
  packed.resize(static_cast<std::size_t>(size) + 4);
  Write("Packed.Bmp", packed);
  packed.resize(packed.size() / 2);  // a run cut off
  Write("Broken.Bmp", packed);
  // Here the plain form is cut off, so the file announces more pixels than it holds.
  Write("Short.Bmp", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 80));
  ASSERT_TRUE(media_.Reserve(1 << 20));

  BitmapHandle a = media_.LoadPicture("Plain.Bmp");
  // Both pictures are loaded before they are compared, which also shows that the first keeps its
  // pixels when the second is loaded.
  BitmapHandle b = media_.LoadPicture("Packed.Bmp");
  ASSERT_NE(BitmapCanvas(a), nullptr);
  ASSERT_NE(BitmapCanvas(b), nullptr);
  for (std::int32_t y = 0; y < 12; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) {
      EXPECT_EQ(BitmapCanvas(a)->ColourAt(y, x), BitmapCanvas(b)->ColourAt(y, x)) << y << " " << x;
    }
  }
  FreeBitmap(a);
  FreeBitmap(b);
  // The last name leads to a picture that exists, but by way of a path; a lesson may name only
  // files of its own folder.
  for (const char* name : {"Broken.Bmp", "Short.Bmp", "Missing.Bmp", "../Lessons/Plain.Bmp"}) {
    RecordedBoxTexts().clear();
    BitmapHandle none = media_.LoadPicture(name);
    EXPECT_EQ(BitmapCanvas(none), nullptr) << name;
    EXPECT_TRUE(Showed(std::string("Couldn't load ") + name)) << name;
  }
}

TEST_F(TeacherTest, ASoundIsReadAsBigEndianSamples) {
  Write("Hello.Raw", {0x12, 0x34, 0x56, 0x78});
  ASSERT_TRUE(media_.Reserve(1 << 20));
  ASSERT_EQ(media_.LoadSound("Hello.Raw"), 4);
  std::int16_t samples[2];
  // Copied out byte by byte, so the test needs no particular alignment of the sound data. The
  // first byte of the file is the high one: 0x12, 0x34 becomes 0x1234.
  std::memcpy(samples, media_.SoundData(), 4);
  EXPECT_EQ(samples[0], 0x1234);
  EXPECT_EQ(samples[1], 0x5678);
  EXPECT_EQ(media_.LoadSound("Gone.Raw"), -1);
  EXPECT_TRUE(Showed("Couldn't load Gone.Raw"));
  // A failed load also drops the sound that was there before, so its four bytes are not taken for
  // the new one.
  EXPECT_EQ(media_.SoundBytes(), -1);
}

// Seeking draws the last full picture before the time and the overlays
// after it; pictures before that full picture stay undrawn.
TEST_F(TeacherTest, SeekingRebuildsTheScreenFromTheLastFullPicture) {
  WritePicture("Red.Bmp", 480, 640, 'R');
  WritePicture("Green.Bmp", 8, 8, 'G');
  WritePicture("Blue.Bmp", 480, 640, 'B');
  WritePicture("Yellow.Bmp", 8, 8, 'Y');
  WriteLesson("Seek.Lsn", {TeacherStep(1000, LessonCommand::kShowPicture, "Red.Bmp"),
                           TeacherStep(2000, LessonCommand::kShowPicture, "Green.Bmp", 10, 10),
                           TeacherStep(9000, LessonCommand::kShowPicture, "Blue.Bmp"),
                           TeacherStep(12000, LessonCommand::kShowPicture, "Yellow.Bmp", 20, 20),
                           TeacherStep(20000, LessonCommand::kEnd)});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Seek.Lsn"));
  const Rect area = player.Places().area;
  // Green covers rows and columns 10 to 17 of the area and yellow 20 to 27, so the points at 12
  // and 22 lie inside them. At 15000 the last full picture is blue and only yellow follows it,
  // which leaves step 4 as the next. Going back to 2500 must then remove both and bring red and
  // green back.
  const struct {
    std::int32_t time;
    ColourWord corner, first, second;
    std::int32_t next;
  } cases[] = {
      {15000, kBlue, kBlue, kYellow, 4},
      {2500, kRed, kGreen, kRed, 2},
      {9000, kRed, kGreen, kRed, 2},  // the step of that very time is still to come
  };
  for (const auto& c : cases) {
    player.Seek(c.time);
    UpdateScreen();
    EXPECT_EQ(At(area.top, area.left), c.corner) << c.time;
    EXPECT_EQ(At(area.top + 12, area.left + 12), c.first) << c.time;
    EXPECT_EQ(At(area.top + 22, area.left + 22), c.second) << c.time;
    EXPECT_EQ(player.NextStep(), c.next) << c.time;
  }
  player.End();
}

TEST_F(TeacherTest, ALessonPlaysItsStepsInTimeAndEndsAtItsEndStep) {
  WritePicture("Tour01.Bmp", 480, 640, 'C');
  WriteLesson("Tour.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Tour01.Bmp"),
                           TeacherStep(100, LessonCommand::kMovePointer, "", 40, 50),
                           TeacherStep(200, LessonCommand::kIndicateBox, "", 100, 100, 60, 80),
                           TeacherStep(300, LessonCommand::kDrawStart), TeacherStep(400, LessonCommand::kEnd)});
  OpenFrame();
  // The system accepts the pointer moves here, and warps_ records the place of each one.
  warps_.systemMoves = true;
  test::SetTestTickStep(1);  // the glide and the blinks wait on the clock
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Tour.Lsn"));
  const Rect area = player.Places().area;
  EXPECT_TRUE(player.Playing());
  EXPECT_FALSE(player.EditMode());
  ASSERT_TRUE(Passes(player, 1, 0));
  EXPECT_EQ(At(area.top + 1, area.left + 1), kCyan) << "the picture of time 0";
  EXPECT_EQ(player.NextStep(), 1);
  ASSERT_TRUE(Passes(player, 2, 50));  // 100 ms: the pointer glides
  // Asserted, because back() on an empty list is undefined.
  ASSERT_FALSE(warps_.targets.empty());
  EXPECT_EQ(warps_.targets.back(), std::make_pair(area.top + 40, area.left + 50));
  EXPECT_EQ(warps_.targets.size(), 128u);
  // The box step runs within this one pass. The pixel at the box's corner is the picture's cyan
  // again afterwards, so the blinking leaves nothing behind.
  ASSERT_TRUE(Passes(player, 1, 100));  // the box blinks and is put back
  EXPECT_EQ(player.NextStep(), 3);
  EXPECT_EQ(At(area.top + 100, area.left + 100), kCyan);
  // The step is reported as an error, yet the pass succeeds and the lesson goes on to its end
  // step.
  ASSERT_TRUE(Passes(player, 1, 100));  // a marker without effect
  EXPECT_TRUE(Showed("Script error"));
  EXPECT_FALSE(Passes(player, 2, 100)) << "the END step";
  player.End();
  EXPECT_TRUE(Showed("End of Lesson"));
}

// The passes come every few milliseconds; the clock goes to the window
// only when its text changes.
TEST_F(TeacherTest, TheClockIsSentOnlyWhenItsTextChanges) {
  WritePicture("Still.Bmp", 480, 640, 'C');
  WriteLesson("Still.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Still.Bmp"),
                            TeacherStep(9000, LessonCommand::kEnd)});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Still.Lsn"));
  // The first passes bring the picture and the first clock text to the window; only then is the
  // record of sent areas cleared.
  ASSERT_TRUE(Passes(player, 2, 10));
  test::TestWindow::sent.clear();
  // These reach 70 ms in all, so the clock still shows 0 minutes and 0 seconds.
  ASSERT_TRUE(Passes(player, 5, 10));
  EXPECT_TRUE(test::TestWindow::sent.empty()) << "the same second: nothing new to show";
  // A pass draws the time the pass before it reached.
  ASSERT_TRUE(Passes(player, 2, 1000));
  EXPECT_FALSE(test::TestWindow::sent.empty()) << "the next second";
  player.End();
}

// Where the system will not move the pointer, the lesson draws its own.
TEST_F(TeacherTest, APointerThatCannotBeMovedIsDrawnInTheLesson) {
  WritePicture("White.Bmp", 480, 640, 'W');
  WriteLesson("Point.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "White.Bmp"),
                            TeacherStep(10, LessonCommand::kMovePointer, "", 200, 300), TeacherStep(5000, LessonCommand::kEnd)});
  OpenFrame();
  // With this the system refuses to move the pointer, which is what makes the lesson draw an
  // arrow.
  warps_.systemMoves = false;
  test::SetTestTickStep(1);
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Point.Lsn"));
  const Rect area = player.Places().area;
  ASSERT_TRUE(Passes(player, 3, 20));
  EXPECT_EQ(At(area.top + 200, area.left + 300), kBlack) << "the arrow's tip";
  EXPECT_EQ(At(area.top + 205, area.left + 301), kWhite) << "its fill";
  SaveScreen("teacher-drawn-pointer");
  player.End();
  // End puts the picture back under the arrow, but the window shows it only after this update.
  UpdateScreen();
  EXPECT_EQ(At(area.top + 200, area.left + 300), kWhite) << "taken away at the end";
}

TEST_F(TeacherTest, TheKeysWindStopAndRewindTheLesson) {
  WritePicture("Grey.Bmp", 480, 640, 'g');
  WriteLesson("Keys.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Grey.Bmp"),
                           TeacherStep(2500, LessonCommand::kShowPicture, "Grey.Bmp"), TeacherStep(4000, LessonCommand::kEnd)});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Keys.Lsn"));
  ASSERT_TRUE(Passes(player, 1, 0));
  // One key takes exactly one pass. The result is that of the pass, so it is false when the key
  // closes the lesson.
  const auto press = [&](std::int32_t key) {
    QueueKeyDown(key, 0, 0, 0, 0);
    return player.Pass();
  };
  // The lesson is stopped before the winding, so that only the keys move its time and exact values
  // can be expected.
  ASSERT_TRUE(press(' '));
  EXPECT_FALSE(player.Playing());
  // Each key winds by 1000 ms: right, page down and down go forward, left, page up and up go back.
  // The time stays between 0 and that of the last step, 4000, and the lesson stays stopped.
  const struct {
    std::int32_t key, time;
  } winds[] = {{kKeyArrowRight, 1000}, {kKeyPageDown, 2000}, {kKeyArrowDown, 3000}, {kKeyArrowRight, 4000},
               {kKeyArrowRight, 4000},  // never beyond the last step
               {kKeyArrowLeft, 3000},  {kKeyPageUp, 2000},   {kKeyArrowUp, 1000},   {kKeyArrowUp, 0},
               {kKeyArrowUp, 0}};
  for (const auto& w : winds) {
    ASSERT_TRUE(press(w.key));
    EXPECT_EQ(player.LessonTime(), w.time) << w.key;
    EXPECT_FALSE(player.Playing());
  }
  // Three times 1000 ms lead past the picture at 2500, so the end step, index 2, is the next one.
  ASSERT_TRUE(press(kKeyArrowRight));
  ASSERT_TRUE(press(kKeyArrowRight));
  ASSERT_TRUE(press(kKeyArrowRight));
  ASSERT_TRUE(press(' '));
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(player.NextStep(), 2) << "playing again from 3 s";
  ASSERT_TRUE(press(kKeyHome));
  EXPECT_EQ(player.LessonTime(), 0);
  EXPECT_EQ(player.NextStep(), 0) << "the step of time 0 comes again";
  EXPECT_FALSE(press(kKeyEscape));
  player.End();
}

TEST_F(TeacherTest, AfterTheLastStepTheLessonStaysOpenAndStopped) {
  WritePicture("Grey.Bmp", 480, 640, 'g');
  // Without an end step nothing closes the lesson: the passes go on succeeding while playing stops
  // by itself.
  WriteLesson("Last.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Grey.Bmp")});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Last.Lsn"));
  ASSERT_TRUE(Passes(player, 3, 10));
  EXPECT_FALSE(player.Playing());
  // One pass takes the space key that starts the lesson again; the next one finds no step left and
  // stops it.
  QueueKeyDown(' ', 0, 0, 0, 0);
  ASSERT_TRUE(player.Pass());
  ASSERT_TRUE(Passes(player, 1, 10));
  EXPECT_FALSE(player.Playing()) << "nothing left to play";
  player.End();
}

// A pass with nothing to answer rests in the window system's wait (a step
// comes due at most that late); one that has input answers it at once.
TEST_F(TeacherTest, APassWithNothingToAnswerRestsUntilInputComes) {
  WritePicture("Grey.Bmp", 480, 640, 'g');
  WriteLesson("Rest.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Grey.Bmp"),
                           TeacherStep(60000, LessonCommand::kShowPicture, "Grey.Bmp")});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Rest.Lsn"));
  // The lambda set as the hook captures nothing, so the list it fills has to be static, and it is
  // cleared before use.
  static std::vector<std::uint32_t> waits;
  waits.clear();
  TheInputWatch().resting = [](std::uint32_t ms) { waits.push_back(ms); };
  // The results are kept and checked only after the hook is removed and the player ended, so a
  // failing check cannot leave the hook behind.
  const bool rested = player.Pass();
  QueueKeyDown(' ', 0, 0, 0, 0);
  const bool answered = player.Pass();
  TheInputWatch().resting = nullptr;
  player.End();
  EXPECT_TRUE(rested);
  EXPECT_TRUE(answered);
  EXPECT_EQ(waits, std::vector<std::uint32_t>{kInputWaitMs}) << "one rest, in the pass without input";
}

TEST_F(TeacherTest, TheEditorInsertsTheNextPictureAndSavesOnYes) {
  WritePicture("Intro7.Bmp", 480, 640, 'M');
  WritePicture("Intro8.Bmp", 480, 640, 'Y');
  WriteLesson("Edit.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Intro7.Bmp"), TeacherStep(3000, LessonCommand::kEnd)});
  OpenFrame();
  LessonPlayer player(frame_, media_);
  ASSERT_TRUE(player.Begin("@AF\\Lessons\\Edit.Lsn"));
  EXPECT_TRUE(player.EditMode());
  // Winds the lesson to 1000 ms, so the new step falls between those at 0 and 3000 and becomes
  // index 1.
  QueueKeyDown(kKeyArrowRight, 0, 0, 0, 0);
  ASSERT_TRUE(player.Pass());
  // The new picture is the one numbered after the picture shown: Intro7.Bmp is followed by
  // Intro8.Bmp. It is drawn at once.
  QueueKeyDown('b', 0, 0, 0, 0);
  ASSERT_TRUE(player.Pass());
  ASSERT_EQ(player.Script().Count(), 3);
  // This refers into the player's own script, so it is read before End.
  const LessonStep& added = player.Script().Steps()[1];
  EXPECT_STREQ(added.name.data(), "Intro8.Bmp");
  EXPECT_EQ(added.command, LessonCommand::kShowPicture);
  EXPECT_GE(added.time, 1000);
  EXPECT_EQ(At(player.Places().area.top + 5, player.Places().area.left + 5), kYellow);
  player.End();
  EXPECT_TRUE(Showed("Save ?"));
  LessonScript saved;
  // Read back from the file, since the player's script would hold three steps even if nothing had
  // been saved.
  ASSERT_TRUE(LoadLesson("@AF\\Lessons\\Edit.Lsn", saved));
  EXPECT_EQ(saved.Count(), 3);
}

TEST_F(TeacherTest, TheListNamesLessonsOfAnyCaseWithoutTheStartUpLesson) {
  EXPECT_TRUE(FindLessonNames().empty());
  // The files are empty, so the list goes by names alone. It leaves out the ending, cuts the long
  // name to 22 characters and sorts without regard to case: beta stands between Alpha and Gamma.
  for (const char* name : {"beta.lsn", "Alpha.LSN", "Gamma.Lsn", "Startup.Lsn", "Notes.Txt",
                           "AVeryLongLessonNameIndeedForTheList.Lsn"}) {
    Write(name, {});
  }
  // A folder is not a lesson, even with the right ending.
  std::filesystem::create_directories(lessons_ / "Folder.Lsn");
  EXPECT_EQ(FindLessonNames(), (std::vector<std::string>{"Alpha", "AVeryLongLessonNameInd", "beta", "Gamma"}));
  // With the four from above this makes 44 lessons, more than the 32 that the list takes.
  for (std::int32_t i = 0; i < 40; ++i) Write("L" + std::to_string(100 + i) + ".Lsn", {});
  EXPECT_EQ(FindLessonNames().size(), 32u);
  const std::vector<std::string> names = FindLessonNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return StrCompare(a.c_str(), b.c_str(), -1, 0) < 0;
  }));
}

TEST_F(TeacherTest, WithoutLessonsTheTeacherSaysSo) {
  RunLessons(nullptr);
  EXPECT_TRUE(Showed("No Lessons found"));
}

// The start-up lesson lies in the program folder, which is not the user's
// to change: "No" turns the user's own setting off and the file stays. Here
// the lesson is only a header, so the Teacher, once it ran, ends in its list,
// which finds no other lesson.
TEST_F(TeacherTest, TheStartUpLessonRunsUntilTheUserAnswersNo) {
  // Any value but 0 would do for "on"; the expectations below show -1 for on and 0 for off.
  TeachAtStartup = -1;
  OfferStartUpLesson();
  EXPECT_TRUE(RecordedBoxTexts().empty()) << "no lesson, no question";
  Write("Startup.Lsn", {'V', 'L', 'T', '!', 'L', 'E', 'S', 'N'});
  // The cases build on one another, because the setting carries over from round to round. The
  // answer 1, No, in the third turns it off, and so the fourth runs no lesson and asks nothing,
  // although its answer would be Yes.
  const struct {
    BoxAnswer answer;
    bool runs;
    std::int32_t teachAfter;
  } cases[] = {{0, true, -1}, {0, true, -1}, {1, true, 0}, {0, false, 0}};  // Yes, Yes, No, then not asked
  for (const auto& c : cases) {
    RecordedBoxTexts().clear();
    test::RecordedBoxAnswer() = c.answer;
    OfferStartUpLesson();
    EXPECT_EQ(Showed("No Lessons found"), c.runs);
    EXPECT_EQ(Showed("Teach You on next startup ?"), c.runs);
    EXPECT_EQ(TeachAtStartup, c.teachAfter);
    EXPECT_TRUE(std::filesystem::exists(lessons_ / "Startup.Lsn")) << "the program folder stays as it was";
  }
}

// The whole Teacher as the Tools menu starts it: the list, one lesson played
// through to its end, the list again, cancelled.
TEST_F(TeacherTest, TheTeacherPlaysAChosenLessonThroughAndRestoresTheScreen) {
  std::vector<std::string> rows = SolidRows(480, 640, 'B');
  // Paints columns 100 to 399 white in these rows. As many letters go in as come out, so the rows
  // keep their width.
  for (std::int32_t y = 100; y < 200; ++y) rows[static_cast<std::size_t>(y)].replace(100, 300, 300, 'W');
  Write("Screen01.Bmp", test::BmpBytes(rows));
  WritePicture("Screen02.Bmp", 60, 200, 'G');
  WriteLesson("Tour.Lsn", {TeacherStep(0, LessonCommand::kShowPicture, "Screen01.Bmp"),
                           TeacherStep(50, LessonCommand::kShowPicture, "Screen02.Bmp", 300, 220),
                           TeacherStep(100, LessonCommand::kMovePointer, "", 150, 250),
                           TeacherStep(200, LessonCommand::kEnd)});
  warps_.systemMoves = true;
  test::SetTestTickStep(1);
  bool looked = false;
  // RunLessons does not return until the list is cancelled, so the user's part is queued
  // beforehand. The entries run in order while the program is idle, and one that sets RetryLater()
  // is tried again, here until the list has the focus. Row 0 is the only lesson.
  Idle().push_back([] { RetryLater() = !ChooseRow(0); });
  Idle().push_back([&] {
    // The point lies in the second picture, which covers rows 300 to 359 and columns 220 to 419 of
    // the area; 60 and 80 are the area's corner on the screen. Green there means that the step at
    // 50 ms has been drawn.
    if (At(60 + 310, 80 + 230) != kGreen) {
      RetryLater() = true;
      return;
    }
    EXPECT_EQ(At(60 + 150, 80 + 150), kWhite);
    SaveScreen("teacher-lesson");
    looked = true;
  });
  Idle().push_back([] {
    // The list is up again after "End of Lesson".
    if (!Showed("End of Lesson") || dynamic_cast<Chooser*>(FocusIactor) == nullptr) {
      RetryLater() = true;
      return;
    }
    SaveScreen("teacher-list");
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  RunLessons(nullptr);
  // An entry still waiting here would mean that the Teacher returned before the script was
  // through.
  EXPECT_TRUE(Idle().empty());
  EXPECT_TRUE(Showed("End of Lesson"));
  EXPECT_TRUE(looked);
  EXPECT_EQ(AsFrame(TopLevelList), &host_) << "the lesson frame is gone";
}

}  // namespace
}  // namespace velto
