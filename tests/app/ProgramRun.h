#pragma once
// What a whole-program test needs around the program's run: its own program
// folder with the default skin, the user's settings, a song made by the
// program while it starts, and a JACK client that counts the notes played.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/projects/ProjectFiles.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/StartUp.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/base/ModelSettings.h"
#include "model/base/MusicalTime.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/midi/MidiDriver.h"
#include "shell/Modules.h"
#include "app/ProgramSeams.h"
#include "support/FileText.h"
#include "support/IsolatedFolders.h"

namespace velto::test {

inline std::string ProgramPathOf(const std::filesystem::path& host) {
  char path[256];
  HostToProgramPath(host.c_str(), path);
  return path;
}

// The default skin the build made, copied into the test's program folder,
// with the program's icon.
inline void CopyDefaultSkin(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  fs::create_directories(home / "Data");
  fs::create_directories(home / "Skins" / "Default");
  fs::copy(VELTO_DEFAULT_SKIN_DIR, home / "Skins" / "Default",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(VELTO_DEFAULT_SKIN_DIR).parent_path().parent_path() / "Velto.Bmp", home / "Velto.Bmp",
                fs::copy_options::overwrite_existing);
}

// Settings of a user past the first session and the legal text, without a
// log and without audio: the notes go out by MIDI (switched on here, since
// a setting the file leaves out keeps what an earlier run in the process
// read; `more` comes later and wins). An opened song waits for the user's
// Play (AutoPlay off), as the steps of every test expect.
// The program ready to start in `home` with the default skin: every seam
// wired, no module hooks, no scripted answers, no skin chosen yet.
inline void ReadyProgramStart(const std::filesystem::path& home) {
  CopyDefaultSkin(home);
  ResetModuleHooks();
  InstallProgramSeams();
  ClearScriptedAnswers();
  GrafXFolder[0] = '\0';
}

inline void WriteUserSettings(const std::string& more) {
  std::filesystem::create_directories(UserSettingsFolder());
  WriteFileText(UserSettingsFolder() / "Velto.Set",
                "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\n"
                "DisableMidi=0\r\nAutoPlay=0\r\n" + more);
}

inline int RunProgramWith(const std::filesystem::path& project) {
  char name[] = "velto";
  std::string argument = project.string();
  char* argv[] = {name, argument.data()};
  return WinMain(project.empty() ? 1 : 2, argv);
}

// The note-ons a second MIDI client received (written on JACK's thread).
inline std::atomic<int>& NoteOnsArrived() {
  static std::atomic<int> count{0};
  return count;
}
inline void CountNoteOns(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  if ((MidiWordByte(word, 0) & 0xF0) == 0x90 && MidiWordByte(word, 2) != 0) NoteOnsArrived().fetch_add(1);
}

// A song whose first track plays a note every eighth on MIDI player 0,
// saved at `path` after `arrange` (when given) changed it. Made by the
// program itself while it starts (the object memory exists only then),
// before the first project is chosen.
inline bool WriteEighthsSong(const std::filesystem::path& path, void (*arrange)(Composition& song) = nullptr) {
  NewProject(kSongComposition);
  Project* project = CurrentProject();
  Composition* song = CurrentComposition();
  if (project == nullptr || song == nullptr) return false;
  Sequence* sequence = NewSequence(project, "Eighths");
  if (sequence == nullptr) return false;
  sequence->length = 3840 * 4;
  for (Ticks at = 0; at < sequence->length; at += 480) {
    Event* note = NewEventWith(kNoteEvent, 0, at, MidiWord(0x90, 60, 100), 240);
    if (note == nullptr) return false;
    InsertEvent(sequence, note, nullptr);
  }
  Part* part = NewPart();
  if (part == nullptr) return false;
  part->sequence = sequence;
  part->track = 0;
  part->start = 0;
  part->end = kEndless;
  song->trackPlayers[0] = OwnPlayerId;
  InsertPart(song, part, nullptr);
  if (arrange != nullptr) arrange(*song);
  const bool saved = Succeeded(SaveProject(ProgramPathOf(path).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return saved;
}

}  // namespace velto::test
