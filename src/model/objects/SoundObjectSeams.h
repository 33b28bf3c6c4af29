#pragma once
// Seams between the object model's sound objects (players, patches,
// programs, waves, plug-in slots) and the subsystems that own the rest: the
// plug-in host, the shell's settings and dialogs, the
// editors and the real-time dispatch. Each is a plain function pointer with a
// harmless stand-in so the model works alone; the program's wiring (src/app)
// installs the real functions and tests set fakes (ResetSoundObjectSeams
// restores).
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct AudioPlugIn;
struct Composition;
struct Event;
struct Patch;
struct Sequence;

// The effect catalogue, the plug-in database and the instances' callbacks.
struct PlugInSeams {
  std::int32_t (*instanceSize)(FourCC type);     // 0: the catalogue does not list it
  bool (*initInstance)(AudioPlugIn* instance, FourCC type);
  void (*message)(AudioPlugIn* instance, FourCC subType);  // APIN / INIT, EXIT
  const char* (*name)(const AudioPlugIn* instance);
  int (*databaseIndex)(const char* name);        // -1 when not in the database
  bool (*createVst)(AudioPlugIn* instance, int databaseIndex);
  std::int32_t (*databaseId)(const AudioPlugIn* instance);  // same id: same plug-in
  bool (*isMultiTimbral)(const AudioPlugIn* instance);
  // The instrument's MIDI program `index` of channel 0: its name (at least
  // 64 bytes), program number and bank selects (negative: not used).
  // Returns the number of programs, 0 when it names none.
  std::int32_t (*midiProgramName)(AudioPlugIn* instance, std::int32_t index, char* name, std::int32_t* program,
                                  std::int32_t* bankMsb, std::int32_t* bankLsb);
};

// Shell settings, editors, dialogs and the real-time dispatch.
struct SoundShellSeams {
  bool (*layoutIsMini)();                 // MainWindowLayoutMode is MINI
  FourCC (*soundFrameEditor)();           // SDAE, SDOE, SDWL ... or 0
  bool (*focusInSoundFrame)();
  void (*makeSoundCurrent)(PlayerId player, bool openEditor);
  void (*sendAllNotesOff)(PlayerId player);
  // DispatchUserEvent: plays one event at once (source USER).
  void (*dispatchUserEvent)(int type, PlayerId player, std::uint32_t word, std::uint32_t second);
  void (*installMidiInputHook)();         // PlayMidiInput becomes the MIDI-input hook
  bool (*previewHeld)();                  // polls input: Tab held or a mouse button down
  void (*holdPatch)(Patch* patch, bool on);  // HoldPatchPlay: voices stop, engine locked
  void (*positionText)(Ticks position, char* text);  // bar.beat.tick, counted from 1
  // The "Write Position" dialog; false on Cancel.
  bool (*editWritePosition)(Ticks* position);
  // UpdateInsertedEventFlags of the edit session.
  void (*markInserted)(Sequence* sequence, Event* event);
  void (*doUserFunc)(FourCC code);
  void (*makeCompositionCurrent)(Composition* composition);
  void (*waitCompositionSwitch)();
  void (*clearSoundFrame)();
  void (*clearStructureFrame)();
  void (*startPlaying)();                 // source USER
};

struct SoundObjectSeams {
  PlugInSeams plugIns;
  SoundShellSeams shell;
};

// The seams as now installed: read them, and tests may set single members.
SoundObjectSeams& TheSoundObjectSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallSoundObjectSeams(const SoundObjectSeams& seams);
// Puts the stand-ins back.
void ResetSoundObjectSeams();

}  // namespace velto
