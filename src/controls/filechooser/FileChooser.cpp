/*
 * Lets the user pick files or a folder in a modal window with a path list, a file list and a
 * column of tool buttons. Each choice first looks in a queue of scripted paths and opens no window
 * when one is waiting. Otherwise the chooser is prepared for its mode, set up, run and closed, and
 * `chosen` then tells whether its folder and entries are read. A single choice comes back as a
 * path, several as one buffer of pointers followed by their texts. A chooser keeps its folder
 * between runs, so the next one opens there.
 */
#include "controls/filechooser/FileChooser.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ControlBasics.h"
#include "gui/screen/RunLoop.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Message.h"
#include "kernel/files/ExactEntry.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/files/Path.h"
#include "kernel/system/KernelSettings.h"
#include "platform/files/UserFolders.h"
#include "kernel/StartUp.h"
#include "kernel/text/Text.h"

namespace velto {

// Prepare copies this into the chooser for each run, so a new callback counts from the next run
// on.
FilePreview FilePreviewCallback = nullptr;

namespace {

constexpr FourCC kLoad = MakeCode("LOAD");
constexpr FourCC kSave = MakeCode("SAVE");
constexpr FourCC kFolderChoice = MakeCode("FLDR");
constexpr std::int32_t kSpeakerColumn = 1;

struct ToolButton {
  std::int32_t picture;
  const char* text;  // shown when the skin has no picture for it
  FourCC code;
};
// The order is the order on screen, as SetupFileChooser puts two in a row: New and Dup, then Ren
// and Info, and so on. Entry i belongs to chooser.tools[i].
constexpr std::array<ToolButton, kFileChooserTools> kTools = {{
    {kFileChooserNewFolderButton, "New", MakeCode("NEWF")},
    {kFileChooserDuplicateButton, "Dup", MakeCode("DUPL")},
    {kFileChooserRenameButton, "Ren", MakeCode("RENM")},
    {kFileChooserInfoButton, "Info", MakeCode("INFO")},
    {kFileChooserDeleteButton, "Del", MakeCode("DELT")},
    {kFileChooserFilterButton, "Filt", MakeCode("FLTR")},
    {kFileChooserDesktopButton, "Desk", MakeCode("DTOP")},
    {kFileChooserGotoButton, "Goto", MakeCode("GOTO")},
}};

// Both lists are filled by the same callback; `user` leads it back to the chooser and the code
// tells the lists apart. Ticks, the extra icon column and the file order belong to the file list
// alone.
void SetUpList(FileChooser& chooser, Chooser& list, std::int32_t height, std::int32_t width, std::int32_t code) {
  ResetChooser(list);
  list.mainIconColumn = kByteOn;
  list.fontSize = static_cast<std::uint8_t>(std::clamp(FileChooserFont, 0, 2));
  list.choiceMode = kChooseDoubleClick;
  list.user = &chooser;
  if (code == kFileListCode) {
    list.rightIconColumns = kSpeakerColumn;
    list.checkColumn = chooser.multiSelection != 0 ? kByteOn : 0;
    list.sortMode = 'C';
    list.compare = CompareFileEntries;
  }
  SetupChooser(list, height, width, FillFileChooserList, code);
}

void SetUpTools(FileChooser& chooser) {
  for (std::size_t i = 0; i < kTools.size(); ++i) {
    const Picture& picture = SkinPictureOf(kTools[i].picture);
    Button& button = chooser.tools[i];
    const auto code = static_cast<std::int32_t>(kTools[i].code);
    // A picture without rows means the skin has none. Both kinds of button carry the same code, so
    // the event handling need not know which was made.
    if (picture.rows > 0) {
      SetupPictureButton(button, &picture, code);
    } else {
      SetupMediumTextButton(button, kTools[i].text, code);
    }
  }
}

// Remembers the focus around a run, for the single-choice entry points.
struct FocusKeeper {
  // Takes the focus at construction, so it must be built before the chooser opens and takes the
  // focus itself.
  explicit FocusKeeper(bool keep) : focus(keep ? FocusIactor : nullptr) {}
  ~FocusKeeper() {
    // The former holder may have been closed during the run, so it gets the focus back only while
    // it is open. The keeper does not own it.
    if (focus != nullptr && focus->IsOpen()) SetFocus(*focus, true);
  }
  Iactor* focus;
};

// The user's folder from the host's name of it, when the program's paths
// can hold that name; false leaves `folder` empty.
bool HeldUserFolder(const std::string& host, char* folder) {
  // HoldHostPath's reason for a refusal is dropped, as the caller simply tries the next folder.
  const char* refusal = nullptr;
  return !host.empty() && HoldHostPath(host, folder, &refusal);
}

// A chooser that has been nowhere yet opens where the user's files are:
// the folder its setting kept from an earlier run, else the Music folder,
// else the home folder; the program folder, which holds the program and
// not the user's files, only when none of these is known.
void StartWhereTheUsersFilesAre(FileChooser& chooser) {
  char folder[256] = {};
  // The setting may name a folder that has since been removed or renamed, so it counts only if it
  // is a folder now.
  if (chooser.keptFolder != nullptr && ExactEntryOf(chooser.keptFolder) == ExactEntry::kFolder) {
    StrCopy(chooser.keptFolder, folder, 255);
  } else if (!HeldUserFolder(platform::MusicFolder(), folder) && !HeldUserFolder(platform::HomeFolder(), folder)) {
    ProgramFolder(folder);
  }
  StrCopy(folder, chooser.folder.data(), 255);
}

// Without a chooser of the caller's own, the shared one is used. Everything that depends on the
// mode is set anew, because the same chooser may load in one run and save in the next; the folder
// is touched only while it is empty.
FileChooser& Prepare(FileChooser* given, FourCC mode, bool multi, std::initializer_list<FileTypeCode> types) {
  FileChooser& chooser = given != nullptr ? *given : TheFileChooser();
  if (chooser.folder[0] == '\0') StartWhereTheUsersFilesAre(chooser);
  chooser.types.fill(0);
  std::size_t n = 0;
  for (FileTypeCode type : types) {
    // A type of 0 ends the list, and types beyond the array's size are dropped.
    if (type == 0 || n == chooser.types.size()) break;
    chooser.types[n++] = type;
  }
  chooser.multiSelection = multi ? kByteOn : 0;
  chooser.saveMode = mode == kSave ? kByteOn : 0;
  chooser.folderMode = mode == kFolderChoice ? kByteOn : 0;
  chooser.previews = kByteOn;
  // Cleared so that the answer of an earlier run cannot be taken for this one's.
  chooser.chosen = 0;
  chooser.preview = FilePreviewCallback;
  return chooser;
}

// Opens, runs and closes the chooser; the answer is left in `chosen` for the caller. The chooser
// must have been through Prepare, since the mode decides which fields are set up and where the
// focus goes. The keeper is destroyed at the end of this function, so the focus goes back after
// the chooser has closed.
void Run(FileChooser& chooser, const char* title, bool keepFocus) {
  SetupFileChooser(chooser, title);
  const FocusKeeper keeper(keepFocus);
  OpenIactor(chooser, nullptr, -1, -1);
  ShowIactor(chooser, true, true);
  SetFileChooserFolder(chooser, nullptr);
  // Saving, what the user types is the new file's name: typed into the
  // list it would jump to a file and take its name (a Return then
  // overwrites it).
  if (chooser.saveMode != 0) {
    SetFocus(chooser.fileNameField, true);
  } else {
    SetFocus(chooser.fileList, true);
  }
  RunFrame(&chooser, kRunHard);
  CloseIactor(chooser);
  // Done after Cancel too, so the folder the user browsed to is remembered even when nothing was
  // chosen.
  if (chooser.keptFolder != nullptr && chooser.folder[0] != '\0') {
    StrCopy(chooser.folder.data(), chooser.keptFolder, 255);
  }
}

std::deque<std::string>& ScriptedChoices() {
  static std::deque<std::string> choices;
  return choices;
}

// True means that a script entry was used up, even an empty one, which the callers then treat as
// Cancel. `path` must hold 256 bytes.
bool TakeScriptedChoice(char* path) {
  if (ScriptedChoices().empty()) return false;
  StrCopy(ScriptedChoices().front().c_str(), path, 255);
  ScriptedChoices().pop_front();
  return true;
}

std::int32_t RunSingle(FileChooser* given, FourCC mode, const char* title, char* path,
                       std::initializer_list<FileTypeCode> types) {
  // Emptied first, so after Cancel the caller does not find an old path here.
  path[0] = '\0';
  // Comes before Prepare, so a scripted answer leaves the chooser's folder, types and mode alone.
  if (TakeScriptedChoice(path)) return path[0] != '\0' ? 1 : 0;
  FileChooser& chooser = Prepare(given, mode, false, types);
  Run(chooser, title, true);
  if (chooser.chosen != kFileChooserOk) return 0;
  return GetChosenPath(chooser, path) ? 1 : 0;
}

// The selected names in list order (or the current entry's), as offsets
// into one text of zero-ended names.
struct ChosenNames {
  std::string texts;
  std::int32_t count = 0;
};

// Ticked entries win; the current one is taken only when nothing is ticked, so a plain click and
// OK still choose a file. Disabled entries are passed over in both cases. The loop ends at the
// first index the list has no entry for.
ChosenNames CollectChosenNames(FileChooser& chooser) {
  ChosenNames chosen;
  std::string current;
  ChooserEntry entry;
  for (std::int32_t i = 0; GetChooserEntry(chooser.fileList, i, entry); ++i) {
    if (entry.disabled != 0) continue;
    if (i == chooser.fileList.current) current = entry.text.data();
    if (entry.selected == 0) continue;
    chosen.texts.append(entry.text.data()).push_back('\0');
    ++chosen.count;
  }
  if (chosen.count == 0 && !current.empty()) {
    chosen.texts = current;
    chosen.texts.push_back('\0');
    chosen.count = 1;
  }
  return chosen;
}

// Pointers first, then the texts they point to: the folder, the names and
// one more zero byte; 0 with a message when that does not fit.
std::int32_t WriteChosenFiles(const char* folder, const ChosenNames& chosen, void* buffer, std::int32_t size) {
  // Nothing chosen is no error, so there is no message.
  if (chosen.count == 0) return 0;
  const auto folderLength = static_cast<std::int32_t>(std::strlen(folder));
  const auto namesLength = static_cast<std::int32_t>(chosen.texts.size()) - chosen.count;
  if (buffer == nullptr || FilesResultSize(folderLength, chosen.count, namesLength) > size) {
    Message("Too many files (Please make a smaller selection)");
    return 0;
  }
  // One pointer more than there are names: slot 0 is the folder and the names start at slot 1. The
  // buffer must be aligned for pointers.
  const std::span<char*> pointers(static_cast<char**>(buffer), static_cast<std::size_t>(chosen.count) + 1);
  // The texts begin right behind the pointers: with 3 names and pointers of 8 bytes, at byte 32.
  char* text = static_cast<char*>(buffer) + pointers.size_bytes();
  pointers[0] = text;
  std::memcpy(text, folder, static_cast<std::size_t>(folderLength) + 1);
  text += folderLength + 1;
  std::memcpy(text, chosen.texts.data(), chosen.texts.size());
  // The names were copied as one block, so each start is found by stepping over the name before it
  // and its zero; this relies on every name in `texts` being zero-ended.
  for (std::size_t i = 1; i < pointers.size(); ++i) {
    pointers[i] = text;
    text += std::strlen(text) + 1;
  }
  *text = '\0';
  return chosen.count;
}

// A scripted path chooses the one file it names; an empty one cancels.
std::int32_t WriteScriptedFile(const char* path, void* buffer, std::int32_t size) {
  const std::string_view text(path);
  const std::size_t slash = text.rfind('\\');
  // "C:\Snd\a.wav" gives the folder "C:\Snd" and the name "a.wav". A path without a backslash,
  // which includes the empty one, or with nothing after the last one chooses no file.
  if (slash == std::string_view::npos || slash + 1 == text.size()) return 0;
  ChosenNames chosen;
  chosen.texts = std::string(text.substr(slash + 1)) + '\0';
  chosen.count = 1;
  return WriteChosenFiles(std::string(text.substr(0, slash)).c_str(), chosen, buffer, size);
}

}  // namespace

FileChooser::FileChooser() { SetClassName(*this, "FileChooser"); }

FileChooser& TheFileChooser() {
  static FileChooser chooser;
  return chooser;
}

// With the folder emptied, the next Prepare looks for a starting folder again. `keptFolder` is
// left as it is, so a folder kept in a setting is still found then.
void ResetFileChooser(FileChooser& chooser) {
  chooser.folder[0] = '\0';
  ResetChooser(chooser.pathList);
  ResetChooser(chooser.fileList);
  chooser.multiSelection = chooser.saveMode = chooser.folderMode = chooser.previews = 0;
  chooser.chosen = 0;
  chooser.fileName.fill(0);
  chooser.nameFilter.fill(0);
  chooser.types.fill(0);
  chooser.preview = nullptr;
}

void FreeFileChooserLists(FileChooser& chooser) {
  FreeChooserEntries(chooser.pathList);
  FreeChooserEntries(chooser.fileList);
}

// A chooser of its own, so browsing for sounds does not move the folder of the general one.
// `keptFolder` points at the setting's own text, which Run writes to after each run.
FileChooser& TheSoundFileChooser() {
  static FileChooser chooser;
  chooser.keptFolder = SoundFilesFolder;
  return chooser;
}

void FileChooserForStartUp(StartUpSeams& seams) {
  seams.resetFileChooser = [] {
    ResetFileChooser(TheFileChooser());
    ResetFileChooser(TheSoundFileChooser());
  };
  seams.freeFileChooserLists = [] {
    FreeFileChooserLists(TheFileChooser());
    FreeFileChooserLists(TheSoundFileChooser());
  };
}

// Builds the window's parts for the mode in `saveMode` and `multiSelection`, so those must be set
// before. An open chooser is left alone.
void SetupFileChooser(FileChooser& chooser, const char* title) {
  if (chooser.IsOpen()) return;
  const std::int32_t row = std::max(FontHeight(kLargeFont), 16);
  // With 20 entries and rows of 16 the lists are 324 high. The setting is held to 10 to 100
  // entries, whatever it says.
  const std::int32_t height = std::clamp(FileChooserEntries, 10, 100) * row + 4;
  const std::int32_t width = TypicalTextWidth(kLargeFont, 'a', 32) + 20;
  SetUpList(chooser, chooser.pathList, height, width, kPathListCode);
  SetUpList(chooser, chooser.fileList, height, width, kFileListCode);
  SetUpTools(chooser);
  if (chooser.saveMode != 0) {
    InitTextField(chooser.fileNameField, "New FileName", chooser.fileName.data(), kFileNameLength);
    // Laid out already here because its width is needed below to place it.
    LayoutUpdater(chooser.fileNameField);
  }
  SetupFrame(chooser, title, nullptr, -1, -1, HandleFileChooserEvent);
  SetHelpKeyText(chooser, "FileAndFolderChooser");
  OpenIactor(chooser.pathList, &chooser, 0, 0);
  OpenIactor(chooser.fileList, &chooser, 0, width);
  const Rect tool = chooser.tools[0].Bounds();
  // The first tool's size serves for the whole grid, two to a row at the right of both lists: tool
  // 5 lands in the third row, second column.
  for (std::int32_t i = 0; i < kFileChooserTools; ++i) {
    OpenIactor(chooser.tools[static_cast<std::size_t>(i)], &chooser, tool.height * (i / 2),
               2 * width + tool.width * (i % 2));
  }
  if (chooser.saveMode != 0) {
    // Its right edge meets that of the file list: with lists 300 wide and a field of 250 it starts
    // at 350.
    OpenIactor(chooser.fileNameField, &chooser, height, 2 * width - chooser.fileNameField.Bounds().width);
  }
  std::array<Iactor*, 3> row3{&chooser.bottomButtons[0], &chooser.bottomButtons[1], &chooser.bottomButtons[2]};
  AddButtonRow(chooser, row3, 2,
               {{"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode}, {"Help", kHelpButtonCode}});
  FitFrame(chooser, -1, -1);
  chooser.chosen = 0;
}

std::int32_t ChooseFileToLoad(FileChooser* chooser, const char* title, char* path,
                              std::initializer_list<FileTypeCode> types) {
  return RunSingle(chooser, kLoad, title, path, types);
}

std::int32_t ChooseFileToSave(FileChooser* chooser, const char* title, char* path,
                              std::initializer_list<FileTypeCode> types) {
  return RunSingle(chooser, kSave, title, path, types);
}

std::int32_t ChooseFolder(FileChooser* chooser, const char* title, char* path) {
  return RunSingle(chooser, kFolderChoice, title, path, {});
}

// Paths are added behind those still waiting, and each call that chooses a file, files or a folder
// takes one from the front.
void ScriptFileChoices(std::initializer_list<std::string_view> paths) {
  for (const std::string_view path : paths) ScriptedChoices().emplace_back(path);
}
void ClearScriptedFileChoices() { ScriptedChoices().clear(); }
std::int32_t ScriptedFileChoicesLeft() { return static_cast<std::int32_t>(ScriptedChoices().size()); }

std::int32_t FilesResultSize(std::int32_t folderLength, std::int32_t count, std::int32_t namesLength) {
  const auto pointers = static_cast<std::int64_t>(sizeof(char*)) * (count + 1);
  const std::int64_t size = pointers + folderLength + 1 + namesLength + 1;
  // Added up in 64 bits and capped, so a very large sum cannot wrap to a negative number.
  return static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF));
}

// Returns the number of names written, or 0 after Cancel. Unlike a single choice, this run does
// not hand the focus back to its former holder.
std::int32_t ChooseFilesToLoad(FileChooser* given, const char* title, void* buffer, std::int32_t size,
                               std::initializer_list<FileTypeCode> types) {
  char scripted[256];
  if (TakeScriptedChoice(scripted)) return WriteScriptedFile(scripted, buffer, size);
  FileChooser& chooser = Prepare(given, kLoad, true, types);
  Run(chooser, title, false);
  if (chooser.chosen != kFileChooserOk || chooser.folder[0] == '\0') return 0;
  return WriteChosenFiles(chooser.folder.data(), CollectChosenNames(chooser), buffer, size);
}

ChosenFiles ChooseSeveralFiles(FileChooser* chooser, const char* title, std::int32_t size,
                               std::initializer_list<FileTypeCode> types) {
  // Pointers lead the result, so the buffer is one of pointers.
  std::vector<char*> buffer((static_cast<std::size_t>(std::max(size, 0)) + sizeof(char*) - 1) / sizeof(char*));
  // `size` counts bytes and the buffer is rounded up to whole pointers: with pointers of 8 bytes,
  // 100 bytes make 13 of them. A negative size makes an empty buffer.
  const std::int32_t count = ChooseFilesToLoad(chooser, title, buffer.data(), size, types);
  ChosenFiles chosen;
  if (count <= 0) return chosen;
  chosen.folder = buffer[0];
  // Starts at 1 because slot 0 is the folder.
  for (std::int32_t i = 1; i <= count; ++i) chosen.names.emplace_back(buffer[static_cast<std::size_t>(i)]);
  return chosen;
}

}  // namespace velto
