#pragma once
// The project: the unit of work. It owns the lists of compositions,
// sequences, patches, programs, waves and plug-in instances, the current
// objects of the editors, the transport settings, the mixing desk with its
// insert slots, the Synth Rack slots, the MIDI input routing, the
// keyboard-map composition and the undo area.
//
// The real-time engine reads these fields directly (tempo, clock table,
// metronome, MIDI input player and routing, slot tables); GUI code changes
// fields the engine plays from only under the hold.
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Sequence.h"

namespace velto {

class ObjectMemory;

struct AudioPlugIn;
struct Mfdr;
struct Patch;
struct Program;
struct Wave;

inline constexpr int kPathSize = 256;
inline constexpr int kPlugInSlotCount = 15;
inline constexpr int kPatchSlotCount = 1024;
inline constexpr int kProgramSlotCount = 128;
inline constexpr int kSynthRackSlotCount = 5;
inline constexpr int kMixerSectionCount = 3;  // 0 Channels, 1 Aux-Groups, 2 Outputs
inline constexpr int kMixerStripCount = 8;
inline constexpr int kMixerSlotCount = 8;     // insert slots of a strip
inline constexpr int kMixerStripNameSize = 16;
inline constexpr int kClockTableSize = 24;    // MIDI clocks a quarter note
inline constexpr int kMidiChannelCount = 16;
inline constexpr int kMixingDeskControllerCount = 40;  // MIDI Mixing Desk: 5 pages of 8
inline constexpr int kKeyCount = 128;
inline constexpr int kStoredControllerPairCount = 20;
inline constexpr int kUndoTextSize = 256;
inline constexpr int kAssignmentKindCount = 4;  // patch, program, mixing desk, Synth Rack

// Mixer sections.
inline constexpr int kChannelsSection = 0;
inline constexpr int kAuxSection = 1;
inline constexpr int kOutputsSection = 2;

// Entries of the mixer slot matrix: 0 empty, kind 1 a plug-in slot, kind 2 a
// send to an aux strip (low 24 bits the index).
inline constexpr std::uint32_t kSlotPlugInEntry = 0x01000000u;
inline constexpr std::uint32_t kSlotSendEntry = 0x02000000u;
// A Synth Rack entry: 0 or this plus the plug-in slot of the instrument.
inline constexpr std::uint32_t kSynthRackEntry = 0x03000000u;

using MixerSlotMatrix = std::uint32_t[kMixerSectionCount][kMixerStripCount][kMixerSlotCount];

// The six pad values of a strip; volumes are fader values (100/127 unity).
struct MixerStripPad {
  float leftVolume;
  float leftPan;
  float rightVolume;
  float rightPan;
  float mainVolume;
  float mainPan;  // balance
};

// The mixing desk's layout and strip values, in the order the project keeps them.
struct MixerStripSettings {
  MixerSlotMatrix slots;
  // Per strip the insert slot before which the fader stage runs; 8 = after all.
  std::uint8_t faderPosition[kMixerSectionCount][kMixerStripCount];
  std::int8_t output[kMixerSectionCount][kMixerStripCount];
  char names[kMixerSectionCount][kMixerStripCount][kMixerStripNameSize];
  MixerStripPad pads[kMixerSectionCount][kMixerStripCount];
  float sendVolume[kMixerSectionCount][kMixerStripCount][kMixerSlotCount];
  float spareSlotValue[kMixerSectionCount][kMixerStripCount][kMixerSlotCount];
  std::int8_t muteSolo[kMixerSectionCount][kMixerStripCount][2];  // mute count, solo count
};

// The numbered slots of a project. A PlayerId's index of kind 1 or 2 is the
// slot number.
struct ProjectSlots {
  AudioPlugIn* plugIns[kPlugInSlotCount];
  Patch* patches[kPatchSlotCount];
  Program* programs[kProgramSlotCount];
  std::uint32_t synthRack[kSynthRackSlotCount];  // 0 or kSynthRackEntry + plug-in slot
};

// Where the outputs of one Synth Rack instrument go: output pair p feeds the
// channel strips strips[p] and is panned by pans[p].
struct SynthOutputRouting {
  std::uint8_t strips[16][2];
  std::uint8_t pans[16][2];
};

// One controller assignment of the MIDI input (20 bytes in the file).
struct ControllerAssignment {
  std::uint8_t inUse;      // 255 in use
  std::int8_t eventKind;
  PlayerId destination;
  std::int32_t number;
  float minimum;
  float maximum;
};

// A pair kept with the project file and not used otherwise.
struct StoredControllerPair {
  PlayerId destination;   // -1
  std::uint8_t controller;  // 7 or 10
};

// The one-level undo of a project.
struct UndoSnapshot {
  FourCC kind;                  // 0, ARNG, SQNC or EVNT
  char text[kUndoTextSize];
  Event eventCopy;              // held alone; links name the live event while kind is EVNT
  Sequence sequence;            // held alone: the edit session's copy
  // Where the live event of an EVNT snapshot was and which block it was, so
  // that an Undo never writes into an event freed or moved since.
  Sequence* eventSequence;
  std::uint32_t eventSerial;
};

// A project (type code PROJ, not pooled). No owner: the path follows the header.
struct Project : Linked<Project> {
  char path[kPathSize];

  // List heads and current objects.
  Composition* compositions;
  Composition* currentComposition;
  Sequence* sequences;
  Part* currentPart;
  Mfdr* mfdrs;
  Mfdr* currentMfdr;  // never set
  Wave* waves;
  Patch* patches;
  Patch* editedPatch;      // the Patch Editor's patch
  Program* programs;
  Program* editedProgram;  // the Program Editor's program
  AudioPlugIn* plugIns;
  std::int32_t currentMidiPlayer;  // index 0..127 of the MIDI player made current last

  // Transport.
  std::int32_t metronomeOn;   // -1 on
  Event metronomeEvent;       // its player plays the click; data 1 key, data 2 velocity
  std::int32_t countIn;       // beats, 0..64
  Sequence* grid;             // the grid used for snapping (may be a built-in one)
  std::int32_t swing;
  std::int32_t tempo;         // thousandths of a beat per minute
  Ticks playSnap;             // composition switches wait for a multiple of it
  PlayerId clockPlayer;       // receives MIDI clock; NoPlayerId none
  Ticks clockTable[kClockTableSize];  // clock offsets within a quarter, 0..959
  std::int32_t syncValueA;
  std::int32_t txStartFA;     // -1: start with $FA, else continue with $FB
  std::int32_t txStartDelay;  // ms, 0..200
  std::int32_t txExtraF8;     // -1: one extra clock at the start
  std::int32_t syncValueB;
  PlayerId mtcPlayer;         // receives MIDI time code; NoPlayerId none
  std::int32_t smpteFrameRate;  // 24, 25 or 30

  // Mixing desk and slots.
  MixerStripSettings mixer;
  ProjectSlots slots;
  SynthOutputRouting synthRouting[kSynthRackSlotCount];

  // MIDI input.
  PlayerId midiInputPlayer;
  PlayerId midiInputRouting[kMidiChannelCount];  // MidiInputPlayerId: the input player
  std::uint8_t mixingDeskControllers[kMixingDeskControllerCount];

  // The keyboard map: a composition of type 'K' whose parts are the 128
  // embedded parts below, one per key.
  Composition keyMap;
  Part keyMapParts[kKeyCount];

  StoredControllerPair storedControllerPairs[kStoredControllerPairCount];
  std::uint32_t lastSaveTime;  // TickCount at creation and at the last save

  UndoSnapshot undo;

  // MIDI input controller assignments: a global table per channel and
  // controller, then one table per destination kind 1..4.
  ControllerAssignment globalAssignments[kMidiChannelCount][128];
  ControllerAssignment kindAssignments[kAssignmentKindCount][128];
  std::int8_t controllerLearningCount;  // raised while Assign MIDI Controller runs
};
static_assert(std::is_trivially_copyable_v<Project>);

// The playing composition: the engine's thread moves it at a queued switch
// while the GUI reads it, so both go through these.
inline Composition* LoadCurrentComposition(Project& project) {
  return std::atomic_ref<Composition*>(project.currentComposition).load(std::memory_order_acquire);
}
inline void StoreCurrentComposition(Project& project, Composition* composition) {
  std::atomic_ref<Composition*>(project.currentComposition).store(composition, std::memory_order_release);
}

// An MFDR record (type code MFDR, pooled): registered and listed per project,
// created by nothing.
struct Mfdr : Linked<Mfdr> {
  Project* owner;
  Event event;
  std::int16_t low;
  std::int16_t high;
};
static_assert(std::is_trivially_copyable_v<Mfdr>);

// Defaults of a new project.
inline constexpr std::int32_t kDefaultTempo = 120000;
inline constexpr Ticks kDefaultPlaySnap = 3840;
inline constexpr std::int32_t kDefaultSwing = 25;
inline constexpr std::int32_t kDefaultCountIn = 4;
inline constexpr std::int32_t kDefaultFrameRate = 25;
inline constexpr std::int32_t kDefaultStartDelay = 2;
inline constexpr float kUnityFader = 100.0f / 127.0f;

// The first open project (program-wide list head) and the current project.
Project* ProjectList();
Project* CurrentProject();
void SetCurrentProjectPointer(Project* project);

// The current composition and part of the current project (null without);
// the other current objects are in model/CurrentObjects.h.
Composition* CurrentComposition();
void SetCurrentComposition(Composition* composition);
Part* CurrentPart();
// Sets the current part; with `only` it becomes the only selected part of its composition.
void SetCurrentPart(Part* part, bool only);

// A new project with every default at the head of the project list (not
// current); null after "Out of memory" on failure.
Project* NewProjectObject();
// Clears the record and sets the defaults, the keyboard map and the undo area.
void InitProject(Project* project);
// The keyboard-map composition and its 128 parts, one per key, linked in key order.
void CreateKeyMapParts(Project* project);
// Frees the project and everything it owns; the first other project becomes
// current when it was.
void DeleteProject(Project* project);
// The file name of the path, or "Unnamed" (a buffer the next call overwrites).
const char* ProjectDisplayName(const Project* project);

// Starts a new project (composition type 'A', 'P' or 0 for none).
void NewProject(char compositionType);
// Makes a project current: playback stops and restarts around the switch.
void SetCurrentProject(Project* project);

// Every PlayerId the project holds, in a fixed order, until the callback
// returns false.
using PlayerIdVisitor = bool (*)(PlayerId* id, void* context);
void ForEachPlayerId(Project* project, PlayerIdVisitor visitor, void* context);
// Marks the ids of one kind in [low, high) (all when low is -1) in a bit
// array, most significant bit first; returns how many ids were found.
std::int32_t CollectUsedPlayerIds(Project* project, std::uint32_t kind, std::int32_t low, std::int32_t high,
                                  std::uint8_t* bits);

// Plug-in slots.
std::int32_t InsertPlugIn(Project* project, FourCC type);  // slot or -1
void RemovePlugIn(Project* project, std::int32_t slot);

// The mixer slot matrix.
inline constexpr FourCC kInsertSlot = MakeCode("INS");
inline constexpr FourCC kDeleteSlot = MakeCode("DEL");
inline constexpr FourCC kClearSlot = MakeCode("CLR");
AudioPlugIn* MixerSlotPlugin(const Project* project, int section, int strip, int slot);
AudioPlugIn* SynthSlotPlugin(const Project* project, int rackSlot);
// Null `text`: a shared buffer. Returns the text.
const char* MixerSlotName(const Project* project, int section, int strip, int slot, char* text);
const char* SynthSlotName(const Project* project, int rackSlot, char* text);
// Inserts, deletes or clears a slot of a strip; Failed when the insert is
// refused ("Couldn't insert empty slot") or the operation is none of the three.
Outcome EditMixerSlots(Project* project, int section, int strip, int slot, FourCC operation);
AudioPlugIn* SetMixerSlotPlugin(Project* project, int section, int strip, int slot, FourCC type, const char* name);
// The slot becomes a send to aux group `group` (its plug-in, if any, goes).
Outcome SetMixerSlotSend(Project* project, int section, int strip, int slot, int group);
AudioPlugIn* SetSynthSlotPlugin(Project* project, int rackSlot, const char* name);

void RelocateProject(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckProject(const void* data);
void RelocateMfdr(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckMfdr(const void* data);

}  // namespace velto
