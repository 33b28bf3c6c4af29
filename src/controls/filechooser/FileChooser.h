#pragma once
// FileChooser: the program's own file dialog. It walks the file system as it
// is (the drive list "This System" holds the root, the home folder and
// mounted media), filters the listed names by pattern and file type,
// previews sound files, renames, duplicates and deletes files, makes
// folders, jumps to the desktop and to favourite folders, and chooses one
// file to load, a name to save, a folder, or a set of files. Names are shown
// and used exactly as stored; a name the program's texts cannot hold is shown
// but cannot be chosen. Every module keeps a FileChooser of its own so that
// each remembers its folder, typed name and name filter; none means
// TheFileChooser().
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"
#include "kernel/files/FileTypes.h"

namespace velto {

inline constexpr FourCC kPreviewPlay = MakeCode("PRVW");
inline constexpr FourCC kPreviewSettings = MakeCode("SET!");
// Plays (PRVW with a path), opens the preview settings (SET!) or stops (0).
using FilePreview = void (*)(FourCC code, const char* path);
extern FilePreview FilePreviewCallback;

inline constexpr std::int32_t kFileChooserTypes = 8;
inline constexpr std::int32_t kFileChooserTools = 8;
inline constexpr std::int32_t kFileNameLength = 31;
inline constexpr std::int32_t kPathListCode = static_cast<std::int32_t>(MakeCode("FLDR"));
inline constexpr std::int32_t kFileListCode = static_cast<std::int32_t>(MakeCode("FILE"));
inline constexpr std::uint8_t kFileChooserOk = 255;

class FileChooser : public Frame {
 public:
  FileChooser();  // ConstructFileChooser

  std::array<char, 256> folder{};  // program notation; empty: the drive list
  Chooser pathList;
  Chooser fileList;
  std::uint8_t multiSelection = 0;
  std::uint8_t saveMode = 0;
  std::uint8_t folderMode = 0;
  std::uint8_t previews = 0;
  std::uint8_t chosen = 0;  // kFileChooserOk after OK
  std::array<Button, kFileChooserTools> tools;
  std::array<Button, 4> bottomButtons;
  Updater fileNameField;
  std::array<char, kFileNameLength + 1> fileName{};
  std::array<char, kFileNameLength + 1> nameFilter{};
  std::array<FileTypeCode, kFileChooserTypes> types{};
  FilePreview preview = nullptr;
  // A program setting (256 bytes) that keeps the folder for the next run of
  // the program; null: the folder is kept only while the program runs.
  char* keptFolder = nullptr;
  // Set while the lists refill, so that the refill's new current row is
  // not taken for the user's move.
  std::uint8_t refilling = 0;
};

// The chooser of callers that pass none.
FileChooser& TheFileChooser();
// The one chooser of sound files (adding sounds, choosing a sound from disk,
// the wave list, the mixdown's destination): it keeps the folder where the
// user last took or put sound files, also for the next run of the program.
FileChooser& TheSoundFileChooser();

void ResetFileChooser(FileChooser& chooser);
void FreeFileChooserLists(FileChooser& chooser);

struct StartUpSeams;
// Resets TheFileChooser at start-up and frees its lists at the end, while
// the object memory is still there.
void FileChooserForStartUp(StartUpSeams& seams);

// Single choices: 1 and the chosen path (256 bytes) when something was
// chosen, else 0. At most eight type codes count; none: every type. A
// chooser that has been nowhere yet opens where its kept folder says, else
// in the user's Music folder, else in the home folder: where the user's
// files are, not the program's.
std::int32_t ChooseFileToLoad(FileChooser* chooser, const char* title, char* path,
                              std::initializer_list<FileTypeCode> types = {});
std::int32_t ChooseFileToSave(FileChooser* chooser, const char* title, char* path,
                              std::initializer_list<FileTypeCode> types = {});
std::int32_t ChooseFolder(FileChooser* chooser, const char* title, char* path);
// Tests answer the choices ahead, as they answer boxes: while answers are
// queued, each choice takes the next one instead of showing the dialog (a
// path is chosen, an empty text cancels; a choice of several files takes the
// one file the path names).
void ScriptFileChoices(std::initializer_list<std::string_view> paths);
void ClearScriptedFileChoices();
std::int32_t ScriptedFileChoicesLeft();
// Several files: the number chosen. The buffer receives n + 1 pointers (the
// folder, then the names in list order), then the texts they point to, each
// ended by a zero byte, and one more zero byte. When that does not fit,
// "Too many files (Please make a smaller selection)" and 0.
std::int32_t ChooseFilesToLoad(FileChooser* chooser, const char* title, void* buffer, std::int32_t size,
                               std::initializer_list<FileTypeCode> types = {});
// The bytes ChooseFilesToLoad needs for a folder and names of these lengths.
std::int32_t FilesResultSize(std::int32_t folderLength, std::int32_t count, std::int32_t namesLength);
// ChooseFilesToLoad with a buffer of `size` bytes, read back: the folder and
// the names chosen, none when cancelled.
struct ChosenFiles {
  std::string folder;
  std::vector<std::string> names;
};
ChosenFiles ChooseSeveralFiles(FileChooser* chooser, const char* title, std::int32_t size,
                               std::initializer_list<FileTypeCode> types = {});

// ---- the dialog's parts (shared by its files)
void SetupFileChooser(FileChooser& chooser, const char* title);
// Shows the folder (null: the one it has) and lists it.
void SetFileChooserFolder(FileChooser& chooser, const char* folder);
// False with an empty out in the drive list, and for a choice that cannot be
// used (a typed name that is not plain, a name the program cannot hold).
bool GetChosenPath(FileChooser& chooser, char* out);
void FillFileChooserList(ChooserEntries& list);
int CompareFileEntries(ChooserEntries& list, const ChooserEntry& a, const ChooserEntry& b);
std::int32_t HandleFileChooserEvent(Frame& frame);
// The folder of path-list row k (0: the drive list, 1: the root).
void FolderOfPathRow(const FileChooser& chooser, std::int32_t k, char* out);
// The text a program path is shown with: slashes between its folders.
void ShownPathText(const char* path, char* out);

// A one-line name dialog (31 characters) with OK and Cancel at (y, x) of
// the screen; true after OK.
bool AskFileName(const char* label, char* name, std::int32_t y, std::int32_t x);
// The "File Filter" dialog at the Filter button: the name pattern and, when
// the chooser has type codes, whether they filter (off clears them for the
// rest of the run). The lists are refreshed after OK.
void EditFileFilter(FileChooser& chooser);

}  // namespace velto
