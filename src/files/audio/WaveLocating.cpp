/*
 * Checks that an audio file's path still leads to a file and, when it does not, replaces the path
 * with a working one. LocateFile loops until the path exists or the search is given up: one pass
 * over the remembered folders, then a question per round. Folders the user picks from go into a
 * state shared by all calls, so one answer can serve later files.
 */
#include "files/audio/WaveLocating.h"

#include <algorithm>
#include <cstring>

#include "files/audio/AudioFiles.h"
#include "files/FilesSeams.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "platform/files/HostFiles.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr int kRememberedFolders = 8;

// Kept for the whole run: where moved files turned up, oldest first.
struct LocatingState {
  bool ignoreAll = false;
  char folders[kRememberedFolders][256] = {};
  int count = 0;
};

LocatingState& State() {
  static LocatingState state;
  return state;
}

// The order matters: FoundFile is read only after FileExists has succeeded. A folder of that name
// does not count.
bool Exists(const char* path) { return FileExists(path) && FoundFile.folder == 0; }

void RememberFolder(const char* path) {
  LocatingState& state = State();
  // When all eight places are taken, the oldest folder drops out and the rest move down one.
  if (state.count == kRememberedFolders) {
    std::memmove(state.folders[0], state.folders[1], sizeof state.folders - sizeof state.folders[0]);
    --state.count;
  }
  FolderOf(path, state.folders[state.count++]);
}

bool FoundInRememberedFolder(const char* fileName, char* path) {
  const LocatingState& state = State();
  for (int i = 0; i < state.count; ++i) {
    // The 1 leaves room for a separator: a folder of 200 characters with a name of 54 gives 255
    // and is skipped, with 53 it is tried.
    if (std::strlen(state.folders[i]) + std::strlen(fileName) + 1 >= 255) continue;
    char candidate[256];
    JoinPath(state.folders[i], fileName, candidate);
    if (Exists(candidate)) {
      StrCopy(candidate, path, 255);
      return true;
    }
  }
  return false;
}

// "Locate": a file the user chose becomes the path, its folder a place to
// look next time.
void LetUserLocate(char* path, char* fileName) {
  char title[256];
  Format("Locate Audiofile for '%s' ...", title, fileName);
  char chosen[256] = {};
  // A cancelled dialog leaves the path as it was, so LocateFile asks again.
  if (ChooseSoundFile(kLoadMode, title, 0, chosen) == 0 || chosen[0] == '\0') return;
  StrCopy(chosen, path, 255);
  NameOf(path, fileName, 255, -1);
  RememberFolder(path);
}

// Same order as the button labels in LocateFile's question.
enum Answer { kLocate, kPathInfo, kIgnore, kIgnoreAll, kHelp };

}  // namespace

bool LocateFile(char* path) {
  LocatingState& state = State();
  char fileName[256];
  NameOf(path, fileName, 255, -1);
  for (bool firstPass = true; !Exists(path); firstPass = false) {
    // Tested after Exists, so files that are in place still succeed under "Ignore All".
    if (state.ignoreAll) return false;
    if (firstPass) {
      FoundInRememberedFolder(fileName, path);
      continue;
    }
    switch (Question({"Locate", "Path Info", "Ignore", "Ignore All", "Help"}, "%s not found", fileName)) {
      case kLocate: LetUserLocate(path, fileName); break;
      case kPathInfo: Message("%s", path); break;
      case kIgnoreAll: state.ignoreAll = true; return false;
      case kHelp: TheFilesSeams().showHelp("Relocating Waves"); break;
      // Esc, a closed box or no box at all end the search as Ignore does,
      // rather than asking for ever.
      default: return false;
    }
  }
  return true;
}

void ClearIgnoreAll() { State().ignoreAll = false; }

void ForgetLocatedFolders() {
  // Also ends "Ignore All", as the whole state is reset.
  State() = LocatingState{};
}

bool IsPlainFile(const char* path) { return platform::HostIsRegularFile(ToOsPath(path)); }

}  // namespace velto
