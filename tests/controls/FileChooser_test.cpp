// The file dialog on a real folder tree: names that differ only in case,
// blanks, names in and outside the program's code page, a name holding a
// backslash, hidden entries and a symbolic link leading out of the folder.
#include "controls/filechooser/FileChooser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "gui/events/InputTests.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/text/Format.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;
using test::BigScreenTest;

// "Ünïcödé é.wav" in UTF-8 (the code page holds it) and a name it cannot hold.
const std::string kAccented = "\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xC3\xA9.wav";
const std::string kForeign = "\xE6\x97\xA5\xE6\x9C\xAC.wav";

class FileChoosers : public BigScreenTest {
 protected:
  void SetUp() override {
    BigScreenTest::SetUp();
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
    ClearScriptedAnswers();
    tree_ = folder_.path() / "tree";
    outside_ = folder_.path() / "outside";
    fs::create_directories(tree_ / "Sub Folder");
    fs::create_directories(tree_ / ".git");
    fs::create_directories(outside_);
    for (const std::string& name : std::vector<std::string>{"Take.wav", "take.wav", "My Song.Vlt", "notes.txt", ".hidden.txt",
                                   "Noise.mp3", kAccented, kForeign, std::string("a\\b.wav")}) {
      Put(tree_ / name, "data of " + name);
    }
    Put(outside_ / "kept.wav", "outside");
    fs::create_symlink(outside_ / "kept.wav", tree_ / "link.wav");
    HostToProgramPath(tree_.c_str(), folder_text_);
    ResetFileChooser(chooser_);
    StrCopy(folder_text_, chooser_.folder.data(), 255);
    Chooser() = &chooser_;
    previews_.clear();
    FilePreviewCallback = [](FourCC code, const char* path) { previews_.emplace_back(code, path ? path : ""); };
  }
  void TearDown() override {
    FilePreviewCallback = nullptr;
    FreeFileChooserLists(chooser_);
    ClearScriptedAnswers();
    BigScreenTest::TearDown();
  }
  static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static FileChooser*& Chooser() {
    static FileChooser* chooser = nullptr;
    return chooser;
  }
  // The texts of the file list as it shows now.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ChooserEntry entry;
    for (std::int32_t i = 0; GetChooserEntry(Chooser()->fileList, i, entry); ++i) rows.emplace_back(entry.text.data());
    return rows;
  }
  static std::int32_t RowOf(const std::string& text) {
    const std::vector<std::string> rows = Rows();
    const auto at = std::find(rows.begin(), rows.end(), text);
    return at == rows.end() ? -1 : static_cast<std::int32_t>(at - rows.begin());
  }
  static bool Disabled(const std::string& text) {
    ChooserEntry entry;
    return GetChooserEntry(Chooser()->fileList, RowOf(text), entry) && entry.disabled != 0;
  }
  // Keys moving the file list's current row from the top to that entry.
  static void QueueMoveTo(const std::string& text) {
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    for (std::int32_t i = 0; i < RowOf(text); ++i) QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  }
  static void QueueText(const std::string& text) {
    for (const char c : text) QueueKeyDown(static_cast<std::uint8_t>(c), 0, 0, 0, 0);
  }
  std::string Program(const std::string& name) const { return std::string(folder_text_) + "\\" + name; }

  test::TempFolder folder_;
  fs::path tree_, outside_;
  char folder_text_[256] = {};
  FileChooser chooser_;
  static inline std::vector<std::pair<FourCC, std::string>> previews_;
};

TEST_F(FileChoosers, NamesAreListedExactlyAsStoredAndChosenSo) {
  static std::vector<std::string> rows;
  Idle().push_back([] {
    rows = Rows();
    QueueMoveTo("take.wav");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);  // chooses the file: the dialog ends
  });
  char path[256];
  ASSERT_EQ(ChooseFileToLoad(&chooser_, "Open", path), 1);
  EXPECT_EQ(std::string(path), Program("take.wav"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Sub Folder");  // folders first, hidden ones not at all
  for (const char* name : {"Take.wav", "take.wav", "My Song.Vlt", ".hidden.txt", "link.wav", "Noise.mp3"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), name), rows.end()) << name;
  }
  EXPECT_EQ(std::find(rows.begin(), rows.end(), ".git"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "\xDCn\xEF" "c\xF6" "d\xE9 \xE9.wav"), rows.end());
  EXPECT_TRUE(std::is_sorted(rows.begin() + 1, rows.end(), [](const std::string& a, const std::string& b) {
    return StrCompare(a.c_str(), b.c_str(), 255, 0) < 0;
  }));
}

TEST_F(FileChoosers, NamesTheProgramCannotHoldAreShownButNeverChosen) {
  static bool foreignDisabled = false, backslashDisabled = false, accentedDisabled = true;
  Idle().push_back([] {
    foreignDisabled = Disabled("??.wav");
    backslashDisabled = Disabled("a\\b.wav");
    accentedDisabled = Disabled("\xDCn\xEF" "c\xF6" "d\xE9 \xE9.wav");
    QueueMoveTo("??.wav");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);  // nothing
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  char path[256];
  EXPECT_EQ(ChooseFileToLoad(&chooser_, "Open", path), 0);
  EXPECT_TRUE(foreignDisabled);
  EXPECT_TRUE(backslashDisabled);
  EXPECT_FALSE(accentedDisabled);
  EXPECT_EQ(path[0], '\0');
}

TEST_F(FileChoosers, TypeCodesFilterFilesButNeverFolders) {
  static std::vector<std::string> rows;
  Idle().push_back([] {
    rows = Rows();
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  char path[256];
  ChooseFileToLoad(&chooser_, "Open", path, {MakeCode("TXT")});
  EXPECT_EQ(rows, (std::vector<std::string>{"Sub Folder", ".hidden.txt", "notes.txt"}));
}

TEST_F(FileChoosers, LoadingRefusesAFolderButOpensItOnAChoice) {
  static std::string opened;
  ScriptAnswers({-1});
  Idle().push_back([] {
    QueueMoveTo("Sub Folder");
    QueueClickOn(Chooser()->bottomButtons[0]);  // OK on a folder
  });
  Idle().push_back([] { QueueKeyDown(kKeyReturn, 0, 0, 0, 0); });  // opens it
  Idle().push_back([] {
    opened = Chooser()->folder.data();
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  char path[256];
  EXPECT_EQ(ChooseFileToLoad(&chooser_, "Open", path), 0);
  EXPECT_EQ(LastShownBox().text, "You may not choose a folder now");
  EXPECT_EQ(opened, Program("Sub Folder"));
  EXPECT_EQ(std::string(chooser_.folder.data()), Program("Sub Folder"));  // the next run starts there
}

TEST_F(FileChoosers, FolderModeListsFoldersAndReturnsTheHighlightedOne) {
  static std::vector<std::string> rows;
  Idle().push_back([] {
    rows = Rows();
    QueueClickOn(Chooser()->bottomButtons[0]);
  });
  char path[256];
  ASSERT_EQ(ChooseFolder(&chooser_, "Folder", path), 1);
  EXPECT_EQ(rows, std::vector<std::string>{"Sub Folder"});
  EXPECT_EQ(std::string(path), Program("Sub Folder"));
}

TEST_F(FileChoosers, SavingTakesListedNamesAndAcceptsANewOne) {
  static std::string taken;
  Idle().push_back([] {
    SetFocus(Chooser()->fileList, true);  // as a click on the list does
    QueueMoveTo("notes.txt");
  });
  Idle().push_back([] {
    taken = Chooser()->fileName.data();
    SetFocus(Chooser()->fileNameField, true);
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueText("new one.txt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  char path[256];
  ASSERT_EQ(ChooseFileToSave(&chooser_, "Save", path), 1);
  EXPECT_EQ(taken, "notes.txt" + std::string(31 - 9, ' '));
  EXPECT_EQ(std::string(path), Program("new one.txt"));
  EXPECT_FALSE(fs::exists(tree_ / "new one.txt"));
}

// Saving, the keys go to the name field, never to the list (whose letters
// would jump to a listed file and take its name): Control+A selects the
// whole name to type over it, End puts the caret after its last character.
TEST_F(FileChoosers, SavingTypesIntoTheNameFieldWhereControlASelectsAllAndEndGoesBehindTheName) {
  static std::string afterEnd;
  Idle().push_back([] {
    QueueText("n");  // the list would jump to "notes.txt"
    QueueKeyDown('a', 0, 1, 0, 0);
    QueueText("song");
    QueueKeyDown(kKeyArrowLeft, 0, 0, 0, 0);
    QueueKeyDown(kKeyArrowLeft, 0, 0, 0, 0);
    QueueKeyDown(kKeyEnd, 0, 0, 0, 0);
    QueueText(".txt");
  });
  Idle().push_back([] {
    afterEnd = Chooser()->fileName.data();
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  char path[256];
  ASSERT_EQ(ChooseFileToSave(&chooser_, "Save", path), 1);
  EXPECT_EQ(afterEnd.substr(0, 8), "song.txt");
  EXPECT_EQ(std::string(path), Program("song.txt"));
}

// Saving, a move into another folder (the list's choice, as a double click
// makes it) gives the keys back to the name field: what is typed next
// names the file there.
TEST_F(FileChoosers, SavingTheNameFieldTakesTheKeysAgainAfterAMoveToAnotherFolder) {
  Idle().push_back([] {
    SetFocus(Chooser()->fileList, true);  // as a click on the list does
    QueueMoveTo("Sub Folder");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    QueueText("new.txt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  // Had the list kept the keys, Return would offer the folder: the box is
  // answered and the dialog left.
  ScriptAnswers({0});
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  ASSERT_EQ(ChooseFileToSave(&chooser_, "Save", path), 1);
  EXPECT_EQ(std::string(path), Program("Sub Folder\\new.txt"));
}

// A chooser that has been nowhere yet opens where the user's files are:
// the folder its setting kept, else the Music folder, else home; never the
// program folder. A run keeps the folder it ended in in the setting.
TEST_F(FileChoosers, AChooserThatWasNowhereOpensWhereTheUsersFilesAre) {
  const fs::path home = std::getenv("HOME");
  const auto program = [](const fs::path& host) {
    char path[256];
    HostToProgramPath(host.c_str(), path);
    return std::string(path);
  };
  static std::string openedIn;
  const auto opening = [&](char* kept) {
    ResetFileChooser(chooser_);
    chooser_.keptFolder = kept;
    Idle().push_back([] {
      openedIn = Chooser()->folder.data();
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
    char path[256];
    EXPECT_EQ(ChooseFileToLoad(&chooser_, "Load", path), 0);
    return openedIn;
  };
  EXPECT_EQ(opening(nullptr), program(home)) << "no Music folder: home";
  fs::create_directories(home / "Music");
  EXPECT_EQ(opening(nullptr), program(home / "Music"));
  char kept[256] = {};
  StrCopy(folder_text_, kept, 255);
  EXPECT_EQ(opening(kept), folder_text_) << "the folder a setting kept";
  fs::remove_all(tree_);
  EXPECT_EQ(opening(kept), program(home / "Music")) << "a kept folder that went";
  EXPECT_EQ(std::string(kept), program(home / "Music")) << "the run's folder is kept";
}

TEST_F(FileChoosers, ATypedNameWithASeparatorIsRefused) {
  ScriptAnswers({-1});
  Idle().push_back([] {
    SetFocus(Chooser()->fileNameField, true);
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueText("../escape.txt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  EXPECT_EQ(ChooseFileToSave(&chooser_, "Save", path), 0);
  EXPECT_EQ(LastShownBox().text, "Not a valid name: ../escape.txt");
}

// A path cut at 255 characters would name another file: a typed name that
// does not fit the folder is refused, never saved under a shorter name.
TEST_F(FileChoosers, ATypedNameTooLongForTheFolderIsRefused) {
  fs::path deep = tree_;
  while (deep.string().size() < 230) deep /= std::string(20, 'd');
  fs::create_directories(deep);
  HostToProgramPath(deep.c_str(), folder_text_);
  StrCopy(folder_text_, chooser_.folder.data(), 255);
  ScriptAnswers({-1});
  Idle().push_back([] {
    SetFocus(Chooser()->fileNameField, true);
    QueueKeyDown('a', 0, 1, 0, 0);
    QueueText("a rather long song name.Vlt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  EXPECT_EQ(ChooseFileToSave(&chooser_, "Save", path), 0);
  EXPECT_EQ(LastShownBox().text, "'a rather long song name.Vlt': the path would be longer than 255 characters");
}

TEST_F(FileChoosers, DeletingALinkRemovesTheLinkOnly) {
  ScriptAnswers({0, 0});  // Yes, Yes
  Idle().push_back([] {
    QueueMoveTo("link.wav");
    QueueKeyDown(kKeyDelete, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    QueueMoveTo("Take.wav");
    QueueKeyDown(kKeyDelete, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  ChooseFileToLoad(&chooser_, "Open", path);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_ / "link.wav")));
  EXPECT_TRUE(fs::exists(outside_ / "kept.wav"));
  EXPECT_FALSE(fs::exists(tree_ / "Take.wav"));
  EXPECT_TRUE(fs::exists(tree_ / "take.wav"));  // its case sibling stays
  EXPECT_EQ(LastShownBox().text, "Are you sure about deleting Take.wav ?");
}

TEST_F(FileChoosers, RenameDuplicateAndNewFolderTakeOnlyPlainNames) {
  ScriptAnswers({-1});
  auto tool = [](std::size_t i) { QueueClickOn(Chooser()->tools[i]); };
  Idle().push_back([] { QueueMoveTo("notes.txt"); });
  Idle().push_back([=] { tool(2); });  // Rename
  Idle().push_back([] {
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueText("Notes Renamed.txt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueMoveTo("My Song.Vlt"); });
  Idle().push_back([=] { tool(1); });  // Duplicate
  Idle().push_back([] {
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueText("copy.vlt");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([=] { tool(0); });  // New Folder
  Idle().push_back([] {
    QueueText("sub/../../out");
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  ChooseFileToLoad(&chooser_, "Open", path);
  EXPECT_TRUE(fs::exists(tree_ / "Notes Renamed.txt"));
  EXPECT_FALSE(fs::exists(tree_ / "notes.txt"));
  std::ifstream copy(tree_ / "copy.vlt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "data of My Song.Vlt");
  EXPECT_EQ(LastShownBox().text, "Not a valid name: sub/../../out");
  EXPECT_FALSE(fs::exists(folder_.path() / "out"));
}

TEST_F(FileChoosers, ThisSystemListsTheDrivesAndOkThereDoesNothing) {
  static std::vector<std::string> rows;
  static std::string folder = "?";
  Idle().push_back([] {
    SetFocus(Chooser()->pathList, true);
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    rows = Rows();
    folder = Chooser()->folder.data();
    QueueClickOn(Chooser()->bottomButtons[0]);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  EXPECT_EQ(ChooseFileToLoad(&chooser_, "Open", path), 0);
  EXPECT_EQ(folder, "");
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "/"), rows.end());
}

TEST_F(FileChoosers, TabPreviewsTheHighlightedSound) {
  Idle().push_back([] {
    QueueMoveTo("Noise.mp3");
    QueueKeyDown(kKeyTab, 0, 0, 0, 0);
    QueueKeyDown(kKeyTab, -1, 0, 0, 0);
  });
  Idle().push_back([] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); });
  char path[256];
  ChooseFileToLoad(&chooser_, "Open", path);
  ASSERT_GE(previews_.size(), 3u);
  EXPECT_EQ(previews_[0], (std::pair<FourCC, std::string>{kPreviewPlay, Program("Noise.mp3")}));
  EXPECT_EQ(previews_[1].first, kPreviewSettings);
  EXPECT_EQ(previews_.back().first, 0u);  // stopped when the dialog closed
}

TEST_F(FileChoosers, SeveralFilesComeBackAsFolderAndNames) {
  Idle().push_back([] {
    for (const char* name : {"Noise.mp3", "notes.txt", "take.wav"}) SelectChooserEntryAt(Chooser()->fileList, RowOf(name), 1);
    QueueClickOn(Chooser()->bottomButtons[0]);
  });
  alignas(char*) char buffer[512];
  ASSERT_EQ(ChooseFilesToLoad(&chooser_, "Open", buffer, sizeof buffer), 3);
  char** pointers = reinterpret_cast<char**>(buffer);
  EXPECT_EQ(std::string(pointers[0]), std::string(folder_text_));
  std::vector<std::string> names{pointers[1], pointers[2], pointers[3]};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Noise.mp3", "notes.txt", "take.wav"}));
  EXPECT_EQ(*(pointers[3] + std::strlen(pointers[3]) + 1), '\0');

  ScriptAnswers({-1});
  Idle().push_back([] {
    for (const char* name : {"Noise.mp3", "notes.txt"}) SelectChooserEntryAt(Chooser()->fileList, RowOf(name), 1);
    QueueClickOn(Chooser()->bottomButtons[0]);
  });
  EXPECT_EQ(ChooseFilesToLoad(&chooser_, "Open", buffer, 20), 0);
  EXPECT_EQ(LastShownBox().text, "Too many files (Please make a smaller selection)");
}

TEST_F(FileChoosers, FavouritesStaySortedAndASeventeenthDropsTheLastPlace) {
  char saved[kFavoriteFilePaths][256];
  std::memcpy(saved, FavoriteFilePath, sizeof saved);
  for (int i = 0; i < kFavoriteFilePaths; ++i) Format("\\fav%02l", FavoriteFilePath[i], i + 1);
  ScriptAnswers({-1, -1});
  auto choose = [](int index) {
    return [index] {
      // Only once the pop-up list has the focus.
      if (FocusIactor == nullptr || FocusIactor->frame == Chooser()) {
        RetryLater() = true;
        return;
      }
      CursorState = {};  // away from the pop-up, whose rows follow the mouse
      for (int i = 0; i < index; ++i) QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
      QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
    };
  };
  static std::string last, afterRemoval;
  Idle().push_back([] { QueueClickOn(Chooser()->tools[7]); });
  Idle().push_back(choose(1));  // "Add this folder to favourites"
  // Each waits for the message of the step before.
  Idle().push_back([] {
    if ((RetryLater() = ScriptedAnswersLeft() != 1)) return;
    last = FavoriteFilePath[kFavoriteFilePaths - 1];
    QueueClickOn(Chooser()->tools[7]);
  });
  Idle().push_back(choose(2));  // "Remove this folder from favourites"
  Idle().push_back([] {
    if ((RetryLater() = ScriptedAnswersLeft() != 0)) return;
    afterRemoval = FavoriteFilePath[kFavoriteFilePaths - 1];
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  char path[256];
  ChooseFileToLoad(&chooser_, "Open", path);
  EXPECT_EQ(last, std::string(folder_text_));  // "\\tmp..." sorts after "\\fav..."
  EXPECT_EQ(std::string(FavoriteFilePath[14]), "\\fav15");
  EXPECT_EQ(afterRemoval, "");
  EXPECT_EQ(LastShownBox().text, "Unbookmarked current folder");
  std::memcpy(FavoriteFilePath, saved, sizeof saved);
}

TEST_F(FileChoosers, LookOfTheFileDialog) {
  Idle().push_back([] {
    SetFocus(Chooser()->fileList, true);  // as a click on the list does
    QueueMoveTo("My Song.Vlt");
  });
  Idle().push_back([] {
    // The whole dialog for people; the part right of the path list (whose
    // components name the test's own temporary folder) for the comparison.
    UpdateScreen();
    const Rect whole = Chooser()->Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/controls-file-dialog-whole.bmp", whole, WindowPixels(whole));
    const Rect list = Chooser()->fileList.Bounds();
    ExpectMatchesReference("file-dialog",
                           MakeRect(list.top, list.left, whole.Bottom() - list.top, whole.Right() - list.left));
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  char path[256];
  ChooseFileToSave(&chooser_, "Save Project", path, {MakeCode("VLT")});
}

}  // namespace
}  // namespace velto
