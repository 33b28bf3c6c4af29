// KRZ sampler files to WAVE files, and the deletion of the files a text
// file lists: names, rates, stereo, normalising, ranges outside the file;
// only agreed deletions of regular files inside the list's folder.
#include <gtest/gtest.h>

#include "controls/filechooser/FileChooser.h"
#include "files/audio/AudioFiles.h"
#include "files/AudioFilesTestSupport.h"
#include "files/FilesFixture.h"
#include "files/KrzFileBytes.h"
#include "files/audio/KrzFiles.h"
#include "model/objects/Wave.h"

namespace velto::test {
namespace {

// Runs the converter and the list deletion on real files in the fixture's temporary folder and
// judges them by what is on disk afterwards, by the count returned and by the messages recorded. A
// test builds sampler bytes with KrzFile, converts them into the folder out, then lists that
// folder or loads a result back as a Wave. Dialogs are scripted: the name prompt reads a static
// string, file choices and box answers are queued and used up in order, so they must be queued
// before the call that asks. The ListedFiles tests share one prepared folder tree and list.
class KrzFiles : public FilesTest {
 protected:
  // Static because the prompt hook is a plain function without access to the fixture. The text
  // "<Esc>" stands for a prompt the user left; any other text is the name typed in.
  static std::string& BasicName() {
    static std::string name;
    return name;
  }
  static bool AskBasicName(const char*, const char*, char* text, int) {
    if (BasicName() == "<Esc>") return false;
    std::strcpy(text, BasicName().c_str());
    return true;
  }
  // The name outlives a single test, so it goes back to "<Esc>" here; a test that wants a basic
  // name sets it afterwards. The base TearDown resets the hook with the other seams.
  void SetUp() override {
    FilesTest::SetUp();
    BasicName() = "<Esc>";
    TheFilesSeams().editText = AskBasicName;
    std::filesystem::create_directories(HostPathOf("out"));
  }
  // Gives the number of samples written. Every call overwrites bank.krz but leaves out as it is,
  // so results of several conversions in one test add up there.
  std::int32_t Convert(const std::vector<std::uint8_t>& bytes) {
    WriteBytesTo(HostPathOf("bank.krz"), bytes);
    return ConvertKrzFile(PathOf("bank.krz").c_str(), PathOf("out").c_str());
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostPathOf("out"))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is iterated in no particular order; sorting lets tests compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  Wave* LoadWritten(const std::string& name) {
    return LoadAudioFile(project(), PathOf("out/" + name).c_str(), "w", true);
  }
};

TEST_F(KrzFiles, EverySampleBecomesAWaveFileNamedByTheBasicName) {
  const std::vector<std::int16_t> words = {100, -200, 50, 25, 1000, 2000, -4000, 1};
  BasicName() = "Kit";
  // A sample's end word is exclusive: 0 to 2 is two words, hence the 4 bytes of data expected
  // below.
  EXPECT_EQ(Convert(KrzFile({{"One", false, 0, 2}, {"Two", false, 2, 4}, {"Three", false, 4, 8}}, words)), 3);
  EXPECT_EQ(Written(), (std::vector<std::string>{"Kit-1.Wav", "Kit-2.Wav", "Kit-3.Wav"}));
  Wave* first = LoadWritten("Kit-1.Wav");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->channels, 1);
  EXPECT_EQ(first->sampleRate, 44099);  // 10^9 / 22676 ns, not snapped to 44100
  const auto* s = reinterpret_cast<const std::int16_t*>(first->Samples());
  ASSERT_EQ(first->dataSize, 4);
  // Normalised just below full scale: s * 32768 / (200 * 32768 / 32767 + 1).
  EXPECT_EQ(s[1], -32604);
  // 100 * 32768 / 201.0061 is 16301.99, so the value is rounded to the nearest; cutting it would
  // give 16301.
  EXPECT_EQ(s[0], 16302);
}

TEST_F(KrzFiles, WithoutABasicNameTheSamplesKeepTheirNamesLessTheirKind) {
  const std::vector<std::int16_t> words(8, 7);
  EXPECT_EQ(Convert(KrzFile({{"SNR:Tight", false, 0, 2}, {"SNR:Tight", false, 2, 4}, {"CYM:", false, 4, 6}}, words)), 3);
  const std::vector<std::string> names = Written();
  ASSERT_EQ(names.size(), 3u);
  // '-' sorts before '.', so the renamed duplicate comes before Tight.Wav. "CYM:" has nothing left
  // after its kind and is named by its position, 3.
  EXPECT_EQ(names[0], "Sample-3.Wav");
  // Only the length and the beginning of the duplicate's name are checked; the three characters
  // after the dash are left open.
  EXPECT_EQ(names[1].size(), std::string("Tight-123.Wav").size());
  EXPECT_EQ(names[1].substr(0, 6), "Tight-");
  EXPECT_EQ(names[2], "Tight.Wav");
}

TEST_F(KrzFiles, AStereoSampleIsInterleaved) {
  std::vector<std::int16_t> words(2000);
  for (int i = 0; i < 1000; ++i) {
    words[std::size_t(i)] = std::int16_t(i);            // left from word 0
    words[std::size_t(1000 + i)] = std::int16_t(-i);    // right from word 1000
  }
  // The object's range covers the left channel only; the right one follows at its end word, here
  // 1000.
  EXPECT_EQ(Convert(KrzFile({{"Pad", true, 0, 1000}}, words)), 1);
  // A 44 byte header, then 1000 frames of two 16-bit samples.
  EXPECT_EQ(std::filesystem::file_size(HostPathOf("out/Pad.Wav")), 44u + 4000u);
  Wave* wave = LoadWritten("Pad.Wav");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->channels, 2);
  const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
  EXPECT_GT(s[2 * 999], 32000);
  EXPECT_LT(s[2 * 999 + 1], -32000);
}

TEST_F(KrzFiles, RangesOutsideTheFileAreSkipped) {
  // With four words in the data area, "Stereo" fails on its right channel: the left takes words 0
  // to 2, the right would need 3 to 5.
  const std::vector<std::int16_t> words(4, 5);
  EXPECT_EQ(Convert(KrzFile({{"Far", false, 2, 400000}, {"Stereo", true, 0, 3}, {"Backwards", false, 3, 1},
                             {"NoPeriod", false, 0, 2, 0}, {"Other", false, 0, 2, 1, 0x9000}, {"Fine", false, 0, 4}},
                            words)),
            1);
  EXPECT_EQ(Written(), (std::vector<std::string>{"Fine.Wav"}));
  auto bytes = KrzFile({{"Late", false, 0, 4}}, words);
  // This is the low byte of the big-endian area offset: it goes from 92 to 240, while the file has
  // only 100 bytes.
  bytes[7] = 0xF0;  // the sample area would begin beyond the end of the file
  EXPECT_EQ(Convert(bytes), 0);
  EXPECT_EQ(Convert({1, 2, 3}), 0);
  Shown().clear();
  EXPECT_EQ(ConvertKrzFile(PathOf("missing.krz").c_str(), PathOf("out").c_str()), 0);
  EXPECT_TRUE(WasShown("Couldn't find missing.krz"));
}

// "Convert KRZ File(s)": the files of the sound files' chooser go into the
// folder of the folder dialog; a cancelled dialog converts nothing.
TEST_F(KrzFiles, TheChosenFilesGoIntoTheChosenFolder) {
  WriteBytesTo(HostPathOf("bank.krz"), KrzFile({{"Bell", false, 0, 4}}, {1, 2, 3, 4}));
  const std::string bank = PathOf("bank.krz");
  const std::string out = PathOf("out");
  AnswerFileDialogs({bank, ""});  // no destination folder
  ConvertKrzFiles();
  EXPECT_TRUE(Written().empty());
  AnswerFileDialogs({"", out});  // no KRZ file: the folder is not asked for
  ConvertKrzFiles();
  EXPECT_EQ(ScriptedFileChoicesLeft(), 1);
  // The unused folder answer would otherwise be taken by the next file dialog.
  ClearScriptedFileChoices();
  EXPECT_TRUE(Written().empty());
  AnswerFileDialogs({bank, out});
  ConvertKrzFiles();
  EXPECT_EQ(ScriptedFileChoicesLeft(), 0);
  EXPECT_EQ(Written(), std::vector<std::string>{"Bell.Wav"});
}

class ListedFiles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    std::filesystem::create_directories(HostPathOf("list/sub"));
    std::filesystem::create_directories(HostPathOf("elsewhere"));
    for (const char* name : {"list/a.wav", "list/sub/b.wav", "list/c.wav", "elsewhere/keep.wav"}) {
      WriteBytesTo(HostPathOf(name), {1});
    }
    // The first three names count: one ends in CR LF, one uses a backslash, one is a full path.
    // The others lead outside, by full path and by "..", or name a folder, a missing file or
    // nothing.
    const std::string lines = "a.wav\r\nsub\\b.wav\n" + PathOf("list/c.wav") + "\n" + PathOf("elsewhere/keep.wav") +
                              "\n..\\elsewhere\\keep.wav\nsub\nmissing.wav\n\n";
    WriteBytesTo(HostPathOf("list/files.txt"), std::vector<std::uint8_t>(lines.begin(), lines.end()));
  }
};

TEST_F(ListedFiles, OnlyAgreedDeletionsOfFilesInsideTheListsFolderHappen) {
  // Declining leaves all files in place, so the same list serves the second call.
  Answer({-1});  // No
  DeleteListedFiles(PathOf("list/files.txt").c_str());
  EXPECT_TRUE(WasShown("Delete 3 files listed in files.txt ?"));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("list/a.wav")));

  Answer({0});  // Yes
  DeleteListedFiles(PathOf("list/files.txt").c_str());
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("list/a.wav")));
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("list/sub/b.wav")));
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("list/c.wav")));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("elsewhere/keep.wav")));
  // The folder is listed itself and is empty by now, yet it stays.
  EXPECT_TRUE(std::filesystem::is_directory(HostPathOf("list/sub")));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("list/files.txt")));
}

TEST_F(ListedFiles, ACancelledChoiceDeletesNothing) {
  AnswerFileDialogs({""});  // Cancel
  // Without a path the list is asked for by a file dialog. No recorded box means that not even the
  // question came up.
  DeleteListedFiles(nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("list/a.wav")));
}

// Links in the list's folder lead nowhere outside it: not a linked
// sub-folder, not a linked file, not a link in the middle of a path.
TEST_F(ListedFiles, LinksNeverLeadADeletionOutsideTheListsFolder) {
  std::filesystem::create_directories(HostPathOf("elsewhere/deep"));
  WriteBytesTo(HostPathOf("elsewhere/deep/far.wav"), {1});
  std::filesystem::create_directory_symlink(HostPathOf("elsewhere"), HostPathOf("list/linked"));
  std::filesystem::create_symlink(HostPathOf("elsewhere/keep.wav"), HostPathOf("list/keep.wav"));
  const std::string lines = "linked\\keep.wav\nlinked\\deep\\far.wav\nkeep.wav\na.wav\n";
  WriteBytesTo(HostPathOf("list/links.txt"), std::vector<std::uint8_t>(lines.begin(), lines.end()));
  Answer({0});  // Yes
  DeleteListedFiles(PathOf("list/links.txt").c_str());
  EXPECT_TRUE(WasShown("Delete 1 files listed in links.txt ?"));
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("list/a.wav")));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("elsewhere/keep.wav")));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("elsewhere/deep/far.wav")));
  // Tests the link itself; exists would follow it and only tell about its target.
  EXPECT_TRUE(std::filesystem::is_symlink(HostPathOf("list/keep.wav")));
}

// A listed name that makes a path over 255 characters is left out with a
// message: cut at 255, it would name another file (here one that exists).
TEST_F(ListedFiles, NamesTooLongForAPathAreLeftOutNeverCut) {
  // The longest name that still fits: with a folder path of 40 characters, room is 214, and 40 + 1
  // + 214 is 255. Both overlong names below consist of the same letter, so either one cut at 255
  // would name exactly this file.
  const std::size_t room = 255 - PathOf("list").size() - 1;
  WriteBytesTo(HostPathOf("list/" + std::string(room, 'a')), {1});
  const std::string lines = std::string(300, 'a') + "\n" + std::string(room + 5, 'a') + "\na.wav\n";
  WriteBytesTo(HostPathOf("list/long.txt"), std::vector<std::uint8_t>(lines.begin(), lines.end()));
  // Each box takes one answer. With a single 0 the message would use it up and the question would
  // get -1, which is No.
  Answer({0, 0});  // the message, then Yes
  DeleteListedFiles(PathOf("list/long.txt").c_str());
  EXPECT_TRUE(WasShown("2 names in long.txt are longer than 255 characters with their folder: left out"));
  EXPECT_TRUE(WasShown("Delete 1 files listed in long.txt ?"));
  EXPECT_TRUE(std::filesystem::exists(HostPathOf("list/" + std::string(room, 'a'))));
  EXPECT_FALSE(std::filesystem::exists(HostPathOf("list/a.wav")));
}

}  // namespace
}  // namespace velto::test
