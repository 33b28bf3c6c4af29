#pragma once
// What the project file readers need around them in a fuzz target: an
// object memory with the project types and a current project, the MIDI
// player table, a test effect whose state is at most 32 bytes, and message
// boxes that answer at once (yes and no in turn, so both roads are taken).
#include <cstdint>
#include <cstring>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "files/FilesSeams.h"
#include "files/midi/MidiFiles.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/MidiPlayerTable.h"

namespace velto::fuzz {

inline BoxAnswer AnswerInTurn(const BoxRequest&) {
  static int turn = 0;
  return (turn++ % 2 == 0) ? 0 : -1;
}

inline std::int32_t TestInstanceSize(FourCC type) {
  return type == MakeCode("TstA") || type == kVstEffectType ? sizeof(AudioPlugIn) + 32 : 0;
}
inline bool TestInit(AudioPlugIn*, FourCC) { return true; }
inline int TestDatabase(const char* name) { return std::strcmp(name, "Test Synth") == 0 ? 0 : -1; }
inline bool TestCreateVst(AudioPlugIn*, int) { return true; }
// Reads what the blob holds, up to its 32 bytes: the image ends the read.
inline Outcome TestReadState(AudioPlugIn* instance, FileObject& file, int) {
  std::uint8_t* state = reinterpret_cast<std::uint8_t*>(instance + 1);
  for (int i = 0; i < 32 && Succeeded(file.ReadByte(state[i])); ++i) {
  }
  return Outcome::Done;
}

// Sets everything up once; returns true so it can initialise a static.
inline bool SetUpReaders() {
  static std::vector<std::byte> area(64u << 20);
  static MidiPlayer players[kMidiPlayerCount];
  TheObjectMemory().Init(area.data(), area.data() + area.size(), kBlockAlignment, false);
  RegisterObjectTypes();
  SetCurrentProjectPointer(NewProjectObject());
  AttachMidiPlayerTable(players);
  ClearMidiPlayers();
  std::strcpy(players[0].name, "Piano");
  std::strcpy(players[7].name, "Drums");
  GuiIsUp = -1;
  TheMessageBoxSeams().showBox = AnswerInTurn;
  PlugInSeams& host = TheSoundObjectSeams().plugIns;
  host.instanceSize = TestInstanceSize;
  host.initInstance = TestInit;
  host.databaseIndex = TestDatabase;
  host.createVst = TestCreateVst;
  FilesSeams seams = TheFilesSeams();
  seams.readEffectState = TestReadState;
  InstallFilesSeams(seams);
  return true;
}

// A reader that misses a linked wave lets the user locate it in the file
// chooser, which with no screen would wait for ever: every chooser an input
// opens is cancelled (an input opens at most one for each wave it links).
inline void CancelEveryFileChooser() {
  constexpr std::int32_t kCancels = 1 << 16;
  while (ScriptedFileChoicesLeft() < kCancels) ScriptFileChoices({""});
}

// Imports the file ("Import" command) into the current project, which is
// replaced by a fresh one every 32 imports so memory never runs out for good.
inline void ImportNowAndThenAfresh(const char* path) {
  IgnoreOutcome(ImportFileAt(path), "hostile input may fail; only a crash or a leak is a finding");
  static int imports = 0;
  if (++imports % 32 == 0) {
    DeleteProject(CurrentProject());
    SetCurrentProjectPointer(NewProjectObject());
  }
}

}  // namespace velto::fuzz
