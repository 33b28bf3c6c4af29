// The "Import" command: a MIDI file or a part file of another sequencer
// becomes a new composition of the current project.
#include "files/midi/ForeignPartFile.h"
#include "files/streams/LoadSave.h"
#include "files/midi/MidiFiles.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Reorganise.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "files/FileDialogs.h"

namespace velto {

Outcome ImportFileAt(const char* path) {
  if (!OpenSharedFile(path)) return Outcome::Failed;
  LoadSaveState& state = TheLoadSave();
  state.success = false;
  try {
    const FileTypeCode type = FileTypeOfPath(path);
    // A Standard MIDI File is known by its header whatever its name ends
    // in (karaoke files end in ".kar").
    if (type == kMidiFileType || (type != kPartFileType && SharedFileBeginsWith(MakeCode("MThd")))) {
      char name[256];
      NameOf(path, name, 15, -1);
      ReadMidiFile(name);
    } else if (type == kPartFileType) {
      ReadPartFile();
    } else {
      Message("Cannot recognize this file");
      Abort();
    }
    state.success = CheckAllObjects();
  } catch (const FileUnwind&) {
    state.success = false;
  }
  CloseSharedFile();
  return OutcomeOf(state.success);
}

Outcome ImportFile() {
  if (IsPlaying()) StopPlay(EventSource::User);
  char path[256] = {};
  if (ChooseFile(kLoadMode, "Import file ...", kMidiFileType, path) == 0 || path[0] == '\0') return Outcome::Failed;
  return ImportFileAt(path);
}

}  // namespace velto
