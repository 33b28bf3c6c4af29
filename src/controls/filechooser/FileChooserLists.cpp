/*
 * Fills the two lists of the dialog and turns their rows back into paths. SetFileChooserFolder
 * stores the folder and has both lists refilled; FillFileChooserList then adds the path rows, the
 * drives or the folder's entries, depending on the list's code and on whether the folder is empty.
 * FolderOfPathRow and GetChosenPath read the rows again, so they depend on the row order and on
 * the value and disabled marks set while filling.
 */
#include <algorithm>
#include <cstring>

#include "controls/ControlBasics.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/ExactEntry.h"
#include "kernel/messages/Log.h"
#include "kernel/files/OsDrives.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::int32_t kMostDrives = 16;
constexpr std::int32_t kDriveTextSize = 256;

// The list handed to the callbacks is the Chooser itself, and its user pointer must already lead
// to the owning FileChooser when the list is filled or sorted.
FileChooser& OwnerOf(ChooserEntries& list) {
  return *static_cast<FileChooser*>(static_cast<Chooser&>(list).user);
}

void SetText(ChooserEntry& entry, const char* text) { StrCopy(text, entry.text.data(), kEntryTextCapacity - 1); }

void FillPathList(FileChooser& chooser, ChooserEntries& list) {
  ChooserEntry entry;
  entry.mainIcon = SkinIconPicture(kIconComputer);
  SetText(entry, "This System");
  AddChooserEntry(list, entry);
  if (chooser.folder[0] == '\0') return;
  entry.mainIcon = SkinIconPicture(kIconDisk1);
  SetText(entry, "/");
  AddChooserEntry(list, entry);
  Log(0, 0, "FS-ge1 : %s", "/");
  // One row for each folder on the way down: "\\Music\\Loops" gives "This System", "/", "Music",
  // "Loops". FolderOfPathRow counts on this order.
  const char* part = chooser.folder.data();
  while (*part != '\0') {
    while (*part == '\\') ++part;
    const char* end = part;
    while (*end != '\0' && *end != '\\') ++end;
    // Reached after a closing backslash or for the root alone, where no name is left to add.
    if (end == part) break;
    ClearChooserEntry(entry);
    entry.mainIcon = SkinIconPicture(kIconFolder);
    // The part does not end in a zero byte, so the length limit is what cuts it off at the next
    // backslash.
    StrCopy(part, entry.text.data(), static_cast<int>(std::min<std::ptrdiff_t>(end - part, kEntryTextCapacity - 1)));
    AddChooserEntry(list, entry);
    Log(0, 0, "FS-ge1 : %s", entry.text.data());
    part = end;
  }
}

void FillDriveList(ChooserEntries& list) {
  // Static, so these two 4096-byte tables stay off the stack; each call overwrites them, and the
  // entries take their own copies of the texts.
  static char names[kMostDrives * kDriveTextSize];
  static char kinds[kMostDrives * kDriveTextSize];
  const std::int32_t count = ListDrives(names, kinds, kMostDrives, kDriveTextSize);
  Log(MakeCode("KRNL"), 17614, "n=%i", count);
  for (std::int32_t i = 0; i < count; ++i) {
    const char* name = names + static_cast<std::ptrdiff_t>(i) * kDriveTextSize;
    ChooserEntry entry;
    entry.mainIcon = SkinIconPicture(kIconDisk1);
    ShownPathText(name, entry.text.data());
    StrCopy(kinds + static_cast<std::ptrdiff_t>(i) * kDriveTextSize, entry.rightText.data(), kEntryTextCapacity - 1);
    entry.selectable = 0;
    entry.value = StrLength(name);
    AddChooserEntry(list, entry);
    Log(0, 0, "FS-ge2 : %s, %s", entry.text.data(), entry.rightText.data());
  }
}

bool TypeWanted(const FileChooser& chooser, FileTypeCode type) {
  // An empty first slot turns the type filter off, whatever the other slots hold.
  if (chooser.types[0] == 0) return true;
  return std::find(chooser.types.begin(), chooser.types.end(), type) != chooser.types.end();
}

IconPicture* FileIcon(FileTypeCode type) {
  if (type == MakeCode("VLT")) return SkinIconPicture(kIconVltFile);
  if (type == MakeCode("AIF") || type == MakeCode("WAV") || type == MakeCode("MP3")) {
    return SkinIconPicture(kIconWaveFile);
  }
  if (type == MakeCode("TXT")) return SkinIconPicture(kIconTextFile);
  return SkinIconPicture(kIconGenericFile);
}

// FileIcon lists the same three codes for the wave icon, so a further sound type has to be added
// in both places.
bool IsSoundType(FileTypeCode type) {
  return type == MakeCode("AIF") || type == MakeCode("WAV") || type == MakeCode("MP3");
}

// A name the program's texts hold exactly: the path built from it names the
// entry itself. Others (characters outside the code page, a backslash in
// the name, a path too long) are listed but cannot be chosen.
bool NameHolds(const FileChooser& chooser, const char* name) {
  char path[256];
  JoinPath(chooser.folder.data(), name, path);
  // Folder, backslash and name may fill 255 characters, leaving one for the zero byte: a folder of
  // 200 takes a name of 54, but not one of 55.
  if (StrLength(chooser.folder.data()) + 1 + StrLength(name) > 255) return false;
  return std::strchr(name, '\\') == nullptr && ExactEntryOf(path) != ExactEntry::kMissing;
}

void AddFound(FileChooser& chooser, ChooserEntries& list) {
  const bool folder = FoundFile.folder != 0;
  // Folders starting with a dot are left out; files starting with a dot are not.
  if (folder && FoundFile.name[0] == '.') return;
  // The type filter applies to files only, so the user can still walk through folders while it is
  // on.
  if (!folder && (chooser.folderMode != 0 || !TypeWanted(chooser, FoundFile.type))) return;
  ChooserEntry entry;
  SetText(entry, FoundFile.name);
  if (folder) {
    entry.mainIcon = SkinIconPicture(kIconFolder);
    entry.selectable = chooser.folderMode != 0 ? kByteOn : 0;
    // 1 marks a folder and 0 a file; opening a row, taking its name and sorting all go by this
    // mark.
    entry.value = 1;
  } else {
    entry.mainIcon = FileIcon(FoundFile.type);
    if (IsSoundType(FoundFile.type) && chooser.previews != 0 && chooser.preview != nullptr) {
      entry.rightIcons[0] = SkinIconPicture(kIconSpeaker);
    }
    entry.value = 0;
  }
  // Comes after the folder and file cases so that it overrides the selectable mark set there for
  // folder mode.
  if (!NameHolds(chooser, FoundFile.name)) {
    entry.disabled = kByteOn;
    entry.selectable = 0;
  }
  AddChooserEntry(list, entry);
  Log(0, 0, "FS-ge3 : %s", entry.text.data());
}

void FillFolderList(FileChooser& chooser, ChooserEntries& list) {
  const char* pattern = chooser.nameFilter[0] != '\0' ? chooser.nameFilter.data() : "*.*";
  // '1' starts the search and 'N' takes the next match, each leaving its find in FoundFile for
  // AddFound; the call with 0 after the loop ends the search.
  for (std::int32_t found = OsFindFiles('1', chooser.folder.data(), pattern); found != 0;
       found = OsFindFiles('N')) {
    AddFound(chooser, list);
  }
  OsFindFiles(0);
}

}  // namespace

// Needs room for 256 bytes in out. An empty path is shown as "/".
void ShownPathText(const char* path, char* out) {
  StrCopy(path, out, 255);
  for (char* c = out; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  if (out[0] == '\0') StrCopy("/", out, 255);
}

void FillFileChooserList(ChooserEntries& list) {
  FileChooser& chooser = OwnerOf(list);
  if (list.code == kPathListCode) {
    FillPathList(chooser, list);
  } else if (chooser.folder[0] == '\0') {
    FillDriveList(list);
  } else {
    FillFolderList(chooser, list);
  }
}

int CompareFileEntries(ChooserEntries& list, const ChooserEntry& a, const ChooserEntry& b) {
  const FileChooser& chooser = OwnerOf(list);
  // Folders come before files. Drives skip this test, since their value is a text length, and are
  // sorted by text alone.
  if (chooser.folder[0] != '\0' && (a.value != 0) != (b.value != 0)) return a.value != 0 ? -1 : 1;
  return StrCompare(a.text.data(), b.text.data(), 255, 0);
}

void FolderOfPathRow(const FileChooser& chooser, std::int32_t k, char* out) {
  out[0] = '\0';
  if (k <= 0) return;
  StrCopy("\\", out, 255);
  ChooserEntry entry;
  // Row 1 is the root, so names start at row 2. For "\\Music\\Loops" and k = 3, out grows from
  // "\\" to "\\Music" to "\\Music\\Loops". A row past the end stops the loop with the deepest
  // folder reached.
  for (std::int32_t i = 2; i <= k; ++i) {
    if (!GetChooserEntry(chooser.pathList, i, entry)) break;
    char joined[256];
    JoinPath(out, entry.text.data(), joined);
    StrCopy(joined, out, 255);
  }
}

void SetFileChooserFolder(FileChooser& chooser, const char* folder) {
  if (folder != nullptr) StrCopy(folder, chooser.folder.data(), 255);
  chooser.refilling = kByteOn;
  Chooser& path = chooser.pathList;
  ScrollChooserToCurrent(path, false);
  const std::int32_t last = path.count - 1;
  // The deepest folder becomes current and sits on the bottom row: with 7 rows of which 5 fit,
  // last is 6 and the first row shown is 2. When all rows fit, the difference is negative and max
  // makes it 0. The count must be read after the refill above.
  SetChooserPosition(path, std::max(last - path.rowsThatFit + 1, 0), last, false);
  Chooser& files = chooser.fileList;
  files.current = 0;
  files.firstRow = 0;
  ScrollChooserToCurrent(files, false);
  // Cleared only after both lists are done; until then TakeCurrentName ignores the new current row
  // and the typed name survives the move.
  chooser.refilling = 0;
  if (path.IsShown()) InvalidateIactor(path, true);
  if (files.IsShown()) InvalidateIactor(files, true);
}

bool GetChosenPath(FileChooser& chooser, char* out) {
  out[0] = '\0';
  if (chooser.folder[0] == '\0') return false;
  char name[kFileNameLength + 1];
  StrCopy(chooser.fileName.data(), name, kFileNameLength);
  StripTrailing(name, ' ');
  // While saving, a typed name goes before the current row: "take1" in "\\Music" gives
  // "\\Music\\take1" whatever row is current. With the field blank, the row decides.
  if (chooser.saveMode != 0 && name[0] != '\0') {
    if (!IsPlainFileName(name)) return false;
    return Succeeded(JoinPathOrSay(chooser.folder.data(), name, out));
  }
  ChooserEntry entry;
  if (chooser.fileList.current >= 0 && GetChooserEntry(chooser.fileList, chooser.fileList.current, entry)) {
    if (entry.disabled != 0) return false;
    JoinPath(chooser.folder.data(), entry.text.data(), out);
    return true;
  }
  // Without a current row, as in an empty folder, the folder shown is itself the choice.
  StrCopy(chooser.folder.data(), out, 255);
  return true;
}

}  // namespace velto
