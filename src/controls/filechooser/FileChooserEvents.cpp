/*
 * Turns the dialog's events into moves between folders, work on files and the final choice.
 * HandleFileChooserEvent goes down a chain of tests, and the first match picks the action. The
 * helpers that work on an entry take its path from GetChosenPath and look at the disk through
 * FileExists or ExactEntryOf. FileExists leaves its finding in the shared FoundFile, which is read
 * right after the call. Commands that change the disk relist the folder afterwards, and moves go
 * through SetFileChooserFolder. Accept and Close end the dialog, and chosen tells OK from Cancel.
 */
#include <algorithm>
#include <array>
#include <string>
#include <cstring>
#include <vector>

#include "controls/ControlBasics.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "kernel/files/ExactEntry.h"
#include "kernel/files/FolderReferences.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "kernel/bytes/Sorting.h"
#include "kernel/text/Text.h"
#include "kernel/files/WholeFile.h"
#include "platform/system/HostEnvironment.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

// The cast is unchecked, so HandleFileChooserEvent may only be the handler of frames that are
// FileChoosers.
FileChooser& Self(Frame& frame) { return static_cast<FileChooser&>(frame); }

template <std::size_t N>
bool IsTool(const char (&code)[N]) {
  return IsButtonEvent(static_cast<std::int32_t>(MakeCode(code))) != 0;
}

void Refresh(FileChooser& chooser) { SetFileChooserFolder(chooser, nullptr); }

// The one-line name dialogs open with their top-left at the dialog's centre.
bool AskName(FileChooser& chooser, const char* label, char* name) {
  const Rect b = chooser.Bounds();
  return AskFileName(label, name, b.top + b.height / 2, b.left + b.width / 2);
}

// Opening the settings needs no chosen file. Playing does, and the exact test for a plain file
// keeps folders, links and missing names away from the callback.
void Preview(FileChooser& chooser, bool settings) {
  if (chooser.preview == nullptr || chooser.previews == 0) return;
  if (settings) {
    chooser.preview(kPreviewSettings, nullptr);
    return;
  }
  char path[256];
  if (chooser.folder[0] != '\0' && GetChosenPath(chooser, path) && ExactEntryOf(path) == ExactEntry::kFile) {
    chooser.preview(kPreviewPlay, path);
  }
}

// Callers read FoundFile straight after a true result, so no other lookup may come between this
// call and that read.
bool ChosenExisting(FileChooser& chooser, char* path) { return GetChosenPath(chooser, path) && FileExists(path); }

void ShowInfo(FileChooser& chooser) {
  char path[256];
  if (!ChosenExisting(chooser, path)) return;
  if (FoundFile.folder != 0) {
    Message("This is a folder");
  } else {
    // The two halves are joined as 64 bits and capped before the cast, since the message takes a
    // 32-bit signed number. A file with sizeHigh 1 and sizeLow 0 has 4294967296 bytes and is shown
    // as 2147483647.
    Message("Size=%l", static_cast<std::int32_t>(std::min<std::uint64_t>(
                           (static_cast<std::uint64_t>(FoundFile.sizeHigh) << 32) | FoundFile.sizeLow, 0x7FFFFFFF)));
  }
}

// The new name of an entry, asked and checked; false on Cancel or a bad name.
bool AskNewName(FileChooser& chooser, const char* label, const char* path, char* target) {
  char name[kFileNameLength + 1];
  // The present name is the starting text of the field, so the user edits it instead of typing it
  // anew.
  NameOf(path, name, kFileNameLength, -1);
  if (!AskName(chooser, label, name)) return false;
  if (!IsPlainFileName(name)) {
    Message("Not a valid name: %s", name);
    return false;
  }
  // The new name stays in the folder shown: target is that folder joined with the plain name, so
  // neither Rename nor Duplicate can move an entry elsewhere.
  return Succeeded(JoinPathOrSay(chooser.folder.data(), name, target));
}

void Rename(FileChooser& chooser) {
  char path[256], target[256];
  // Only a missing entry is refused, so folders and links can be renamed too, unlike in Delete and
  // Duplicate, which turn folders away.
  if (!GetChosenPath(chooser, path) || ExactEntryOf(path) == ExactEntry::kMissing) return;
  if (AskNewName(chooser, "New Name", path, target)) IgnoreOutcome(RenameFile(path, target, true), "it tells the user why itself");
  Refresh(chooser);
}

// Removes the entry itself: a link goes, what it points to stays.
void Delete(FileChooser& chooser) {
  char path[256];
  if (!ChosenExisting(chooser, path)) return;
  if (FoundFile.folder != 0) {
    Message("Cannot delete folders here");
    return;
  }
  // FoundFile has only ruled out a folder; this second look is at the entry itself and lets
  // nothing but a plain file or a link go on to the question.
  const ExactEntry exact = ExactEntryOf(path);
  if (exact != ExactEntry::kFile && exact != ExactEntry::kLink) return;
  const ShownFileName shown(path);
  Question_yn("Are you sure about deleting %s ?", shown.text);
  if (AnswerKey() == kYesKey) IgnoreOutcome(RemoveFile(path, true), "it tells the user why itself");
  // Relists after a No and after a failed removal as well, so the list shows what the disk holds
  // now.
  Refresh(chooser);
}

// The type the copy is saved with: none (the name as typed) when its
// extension already names the same type.
FileTypeCode CopyType(const char* source, const char* target) {
  const FileTypeCode type = FileTypeOfPath(source);
  return FileTypeOfPath(target) == type ? 0 : type;
}

void Duplicate(FileChooser& chooser) {
  char path[256], target[256];
  if (!ChosenExisting(chooser, path)) return;
  if (FoundFile.folder != 0) {
    Message("Cannot duplicate folders here");
    return;
  }
  // The file is looked up a second time because it may have gone while the name dialog was open.
  if (!AskNewName(chooser, "New Name", path, target) || !FileExists(path)) return;
  Handle data = nullptr;
  std::int32_t size = 0;
  if (Succeeded(LoadFileToHandle(path, &data, size, -1))) {
    const char* start = static_cast<const char*>(HandleData(data));
    IgnoreOutcome(SaveFile(target, CopyType(path, target), start, start + size, '?', -1), "it tells the user why itself");
  }
  // Tested apart from the outcome of the load, so a handle that was set is freed whether or not
  // loading or saving worked.
  if (data != nullptr) TheObjectMemory().FreeHandle(data);
  Refresh(chooser);
}

void NewFolder(FileChooser& chooser) {
  // The drive list is no folder, so there is nowhere to put a new one.
  if (chooser.folder[0] == '\0') return;
  char name[kFileNameLength + 1] = {};
  if (!AskName(chooser, "New Folder", name)) return;
  if (!IsPlainFileName(name)) {
    Message("Not a valid name: %s", name);
    return;
  }
  char path[256];
  if (Failed(JoinPathOrSay(chooser.folder.data(), name, path))) return;
  IgnoreOutcome(CreateFolder(path, true), "it tells the user why itself");
  Refresh(chooser);
}

// Saving, the keys typed after a move to another folder name the new
// file: the name field takes them again (the lists took the focus with the
// clicks that moved).
void GoTo(FileChooser& chooser, const char* folder) {
  // An empty folder would mean the drive list. Here it means that no place is known, so the
  // chooser stays where it is; ChooseInPathList therefore opens the drive list without this
  // function.
  if (folder == nullptr || folder[0] == '\0') return;
  SetFileChooserFolder(chooser, folder);
  if (chooser.saveMode != 0 && chooser.fileNameField.IsShown()) SetFocus(chooser.fileNameField, true);
}

void GoToDesktop(FileChooser& chooser) {
  const std::string desktop = platform::DesktopFolder();
  char folder[256] = {};
  // The DesktopFolder setting goes before the desktop the platform reports. With neither, folder
  // stays empty and GoTo does nothing.
  if (DesktopFolder[0] != '\0') {
    StrCopy(DesktopFolder, folder, 255);
  } else if (!desktop.empty()) {
    HostToProgramPath(desktop.c_str(), folder);
  }
  GoTo(chooser, folder);
}

// ---- favourites

std::int32_t FavouriteCount() {
  // The first empty row ends the favourites, so the table must stay without gaps; AddFavourite and
  // RemoveFavourite both keep it so.
  std::int32_t n = 0;
  while (n < kFavoriteFilePaths && FavoriteFilePath[n][0] != '\0') ++n;
  return n;
}

void AddFavourite(const char* folder) {
  for (const auto& favourite : FavoriteFilePath) {
    if (std::strcmp(favourite, folder) == 0) return;
  }
  // Rows move down from the end, so that each is copied before it is overwritten, which frees row
  // 0 for the new folder. When the table is full, its last row drops out. The sort afterwards puts
  // the new folder in its place among the used rows.
  for (std::int32_t i = kFavoriteFilePaths - 1; i > 0; --i) std::memcpy(FavoriteFilePath[i], FavoriteFilePath[i - 1], 256);
  StrCopy(folder, FavoriteFilePath[0], 255);
  BubbleSort(FavoriteFilePath, FavouriteCount(), 256,
             [](void*, const void* a, const void* b) {
               return StrCompare(static_cast<const char*>(a), static_cast<const char*>(b), 255, 0);
             },
             nullptr);
}

void RemoveFavourite(const char* folder) {
  for (std::int32_t i = 0; i < kFavoriteFilePaths; ++i) {
    if (std::strcmp(FavoriteFilePath[i], folder) != 0) continue;
    // Later rows close the gap and the last one is emptied: A, B, C without B becomes A, C. The
    // folder must not be empty, or it would match the first unused row; Favourites checks that
    // before calling.
    for (std::int32_t j = i; j + 1 < kFavoriteFilePaths; ++j) std::memcpy(FavoriteFilePath[j], FavoriteFilePath[j + 1], 256);
    FavoriteFilePath[kFavoriteFilePaths - 1][0] = '\0';
    return;
  }
}

// The home folder, the desktop and the projects folder lead the list, then
// the user's favourites.
struct Places {
  // Row i of folders and row i of shown are the same place, once as a program path to go to and
  // once as text for the menu. Add extends both or neither, which GoToFavourite relies on when it
  // uses the menu's answer as an index.
  std::vector<std::array<char, 256>> folders;
  std::vector<std::array<char, 256>> shown;
  void Add(const char* folder) {
    if (folder[0] == '\0') return;
    folders.emplace_back();
    StrCopy(folder, folders.back().data(), 255);
    shown.emplace_back();
    ShownPathText(folder, shown.back().data());
  }
  void AddHost(const std::string& host) {
    if (host.empty()) return;
    char folder[256];
    HostToProgramPath(host.c_str(), folder);
    Add(folder);
  }
};

Places KnownPlaces() {
  Places places;
  places.AddHost(platform::EnvironmentValue("HOME").value_or(""));
  if (DesktopFolder[0] != '\0') {
    places.Add(DesktopFolder);
  } else {
    places.AddHost(platform::DesktopFolder());
  }
  places.AddHost(platform::UserProjectsFolder());
  // Nothing is compared here, so a home or desktop folder that is also a favourite is listed
  // twice.
  for (std::int32_t i = 0; i < FavouriteCount(); ++i) places.Add(FavoriteFilePath[i]);
  return places;
}

void GoToFavourite(FileChooser& chooser, std::int32_t y, std::int32_t x) {
  const Places places = KnownPlaces();
  if (places.folders.empty()) return;
  NameTable table;
  // The table only points into places.shown, whose 256-byte rows lie one after another to match
  // the stride. Places must therefore outlive the menu.
  table.data = places.shown.data();
  table.count = static_cast<std::int32_t>(places.shown.size());
  table.stride = 256;
  const std::int32_t i = ChooseFromTable(y, x, "Favorite Folders", 1, table, 0, 0, nullptr);
  // An answer outside the table leaves the folder unchanged.
  if (i >= 0 && i < table.count) GoTo(chooser, places.folders[static_cast<std::size_t>(i)].data());
}

void Favourites(FileChooser& chooser) {
  const Rect b = chooser.tools[7].Bounds();
  const std::int32_t choice = ChooseFromListAt(b.top, b.left, nullptr,
                                               {"Goto favourite folder ...", "Add this folder to favourites",
                                                "Remove this folder from favourites"});
  const char* folder = chooser.folder.data();
  if (choice == 0) {
    GoToFavourite(chooser, b.top, b.left);
  } else if (choice == 1 && folder[0] != '\0') {
    AddFavourite(folder);
    BriefMessage("Bookmarked current folder");
  } else if (choice == 2 && folder[0] != '\0') {
    // RemoveFavourite returns nothing, so the count before and after shows whether the folder was
    // among the favourites; the message appears only if it was.
    const std::int32_t before = FavouriteCount();
    RemoveFavourite(folder);
    if (FavouriteCount() != before) BriefMessage("Unbookmarked current folder");
  }
}

// ---- choosing

void Close(FileChooser& chooser, bool ok) {
  // Cancel leaves chosen as it is, so it has to be cleared before the dialog opens for the caller
  // to tell the two apart.
  if (ok) chooser.chosen = kFileChooserOk;
  CloseIactor(chooser);
}

void Accept(FileChooser& chooser) {
  char path[256];
  if (!GetChosenPath(chooser, path)) {
    // GetChosenPath fails without giving a reason, so the typed name is tested once more to see
    // whether it was the cause. In the drive list there is no message, because no name could work
    // there.
    if (chooser.saveMode != 0 && chooser.folder[0] != '\0') {
      char name[kFileNameLength + 1];
      StrCopy(chooser.fileName.data(), name, kFileNameLength);
      StripTrailing(name, ' ');
      // A plain name that does not fit the folder has had its own message.
      if (name[0] != '\0' && !IsPlainFileName(name)) Message("Not a valid name: %s", name);
    }
    return;
  }
  if (FileExists(path)) {
    const bool folder = FoundFile.folder != 0;
    // A folder as current row does not matter when entries are selected: outside folder mode
    // folder rows are not selectable, so the selection then holds files.
    if (folder && chooser.folderMode == 0 && CountSelectedEntries(chooser.fileList) == 0) {
      Message("You may not choose a folder now");
      return;
    }
    Close(chooser, true);
  } else if (chooser.saveMode != 0) {
    Close(chooser, true);
  }
}

void ChooseInPathList(FileChooser& chooser) {
  char folder[256];
  // The folder is built in a local buffer first, because the path rows it is read from are
  // replaced by the move.
  FolderOfPathRow(chooser, static_cast<std::int32_t>(CurrentEvent.words[1]), folder);
  if (folder[0] == '\0') return SetFileChooserFolder(chooser, folder);  // the drive list
  GoTo(chooser, folder);
}

void ChooseInFileList(FileChooser& chooser) {
  ChooserEntry entry;
  if (!GetChooserEntry(chooser.fileList, static_cast<std::int32_t>(CurrentEvent.words[1]), entry)) return;
  char folder[256];
  // Must be tested before entry.value, which in the drive list is a text length and not the folder
  // mark.
  if (chooser.folder[0] == '\0') {
    StrCopy(entry.text.data(), folder, 255);
    // Drive rows show slashes, while program paths use backslashes: "/media/disk" becomes
    // "\\media\\disk" again.
    ReplaceChar(folder, '/', '\\');
    GoTo(chooser, folder);
  } else if (entry.value != 0) {
    // A folder whose name the program cannot hold is not entered, as the joined path would not
    // lead to it.
    if (entry.disabled != 0) return;
    JoinPath(chooser.folder.data(), entry.text.data(), folder);
    GoTo(chooser, folder);
  } else {
    // Accept does not get this row; it asks GetChosenPath, where a name typed while saving goes
    // before the current row.
    Accept(chooser);
  }
}

// Moving through the files in save mode takes each name into the field.
void TakeCurrentName(FileChooser& chooser) {
  if (chooser.saveMode == 0 || chooser.folder[0] == '\0' || chooser.refilling != 0) return;
  ChooserEntry entry;
  if (!GetChooserEntry(chooser.fileList, static_cast<std::int32_t>(CurrentEvent.words[1]), entry)) return;
  // Folders and names that cannot be used leave the typed name alone.
  if (entry.value != 0 || entry.disabled != 0) return;
  StrCopy(entry.text.data(), chooser.fileName.data(), kFileNameLength);
  // The field's text is kept padded to its full 31 characters, which is why GetChosenPath and
  // Accept strip trailing blanks from their copies.
  PadWithBlanks(chooser.fileName.data(), kFileNameLength);
  if (chooser.fileNameField.IsShown()) DrawUpdaterValue(chooser.fileNameField, false);
}

bool AnyModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

}  // namespace

std::int32_t HandleFileChooserEvent(Frame& frame) {
  FileChooser& chooser = Self(frame);
  // However the dialog ends, a preview that is still playing is stopped here. Code 0 needs no
  // path.
  if (CurrentEvent.kind == kExit) {
    if (chooser.preview != nullptr) chooser.preview(0, nullptr);
    return kHandled;
  }
  if (IsChooseEvent(kChosen, kPathListCode) != 0) {
    ChooseInPathList(chooser);
  } else if (IsChooseEvent(kChosen, kFileListCode) != 0) {
    ChooseInFileList(chooser);
  } else if (IsChooseEvent(kChosenHot, kFileListCode) != 0) {
    TakeCurrentName(chooser);
  } else if (IsKey(kKeyTab) != 0 || IsChooseEvent(kIconColumnClick1, kFileListCode) != 0) {
    // Tab or a click on the icon column plays the file; with a modifier key or the right button
    // held, the same action opens the preview settings.
    Preview(chooser, AnyModifier() || (CursorState.buttons & kRightButton) != 0);
  } else if (IsTool("INFO")) {
    ShowInfo(chooser);
  } else if (IsTool("RENM")) {
    Rename(chooser);
  } else if (IsKey(kKeyDelete) != 0 || IsTool("DELT")) {
    Delete(chooser);
  } else if (IsTool("DUPL")) {
    Duplicate(chooser);
  } else if (IsTool("NEWF")) {
    NewFolder(chooser);
  } else if (IsTool("FLTR")) {
    EditFileFilter(chooser);
  } else if (IsTool("DTOP")) {
    GoToDesktop(chooser);
  } else if (IsTool("GOTO")) {
    Favourites(chooser);
  } else if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    Accept(chooser);
  } else if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    Close(chooser, false);
  } else if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    TheFrameServiceSeams().showDocs("FileAndFolderChooser");
  } else if (IsClick() != 0) {
    WaitMouseReleased();
  } else {
    return kNotHandled;
  }
  return kHandled;
}

}  // namespace velto
