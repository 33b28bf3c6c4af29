#pragma once
// Seams between the object model and the subsystems built on top of it.
//
// The object model stops playback, holds the player, asks the user, redraws
// editors and drops undo copies, but the code that does those things lives in
// later subsystems (real-time engine, GUI, editors, undo). Each need is one
// plain function pointer here, preset to a harmless default that lets the
// model work alone (in tests, and before the engine starts). The program's
// wiring (src/app) installs the real functions; tests set fakes and put the
// stand-ins back with ResetModelSeams().
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/RedrawWhile.h"

namespace velto {

struct Composition;
struct ObjectCensus;
struct ObjectNotice;
struct Part;
struct Project;
struct Sequence;

// The player's view of the current composition that parts update when they
// enter or leave it. The real-time player keeps this record program-wide.
struct PlayerPartState {
  Part* nextPart = nullptr;           // next part to start
  Ticks nextPartTime = kEndless;      // its start time (song time)
  Ticks songPosition = 0;
  Ticks compositionOrigin = 0;        // where the current composition's time 0 lies
  Composition* pendingSwitch = nullptr;  // target of a queued composition switch
};
PlayerPartState& ThePlayerPartState();

// Real-time engine.
struct ModelRealTimeSeams {
  bool (*isPlaying)();
  bool (*isRecording)();
  void (*stopPlayback)();          // stop with source USER
  void (*dropRecording)();         // end a recording without taking it over, freeing its events
  void (*resetAudioEngine)();      // stop every sampler voice
  void (*waitSysexOutput)();       // until the sysex output queues are empty
  bool (*poolsEnabled)();                 // RealTimePoolsEnabled
  void (*setPoolsEnabled)(bool enabled);  // false: returns once no pool work is under way
  void (*releasePools)();                 // give back the event and sysex pools
  // Events and sysex blocks held by the real-time pools (counted as live).
  void (*poolCounts)(std::int32_t* events, std::int32_t* sysex);
  void (*blockMidiInput)(bool raise);    // MidiInputBlockCount up (true) or down
  void (*locateToZero)();
  void (*holdRealTime)(bool on);
  void (*holdPart)(Part* part, bool on);          // part hold of the player
  void (*holdSequence)(Sequence* sequence, bool on);  // takes its parts out / back in
  void (*schedulePart)(Part* part);     // only parts of the current composition, not held
  // A key of the key map lets its sequence go (the sequence is deleted):
  // what the key sounds ends and the key is released.
  void (*releaseKeyMapPart)(Part* part);
  void (*unschedulePart)(Part* part);
  // Sets the composition's cycle from its locators after a reorganisation.
  void (*setCycle)(Composition* composition);
  // On: returns once no render of the audio output runs, and none runs
  // (the output plays silence) until off; a plug-in instance may then go.
  void (*holdRender)(bool on);
};

// GUI, dialogs and editors.
struct ModelGuiSeams {
  // Program-wide message to every open frame ("VLT!" with RORG after a reorganisation).
  void (*broadcast)(FourCC kind, FourCC subKind);
  void (*textWindow)(const char* title, const char* text);
  void (*markObjectChanged)(void* object);      // part or event: changed flag and redraw
  void (*redrawLanes)(RedrawWhile when, int lane);
  void (*redrawEditor)(RedrawWhile when);
  // The edit session's current part, repaired when parts move; may be null.
  Part** (*editSessionPart)();
  void (*closePlugInEditor)();
  void (*discardWaveLaboUndo)();
  void (*cancelCompositionSwitch)();
  // Gives the notice to every open frame that asked for object notices.
  void (*deliverNotice)(const ObjectNotice& notice);
  // The client code of the window the Structure Frame shows (ARED for the
  // composers), 0 when none.
  FourCC (*structureFrameClient)();
  // The edit session recomputes its event flags (after its events changed).
  void (*recomputeEventFlags)();
  // The edit session's only-selected filter.
  void (*setOnlySelected)(bool on);
  // The Loop Composer's current track, where a new loop part looks for room.
  int (*loopComposerTrack)();
};

// Program-wide values of the shell.
struct ModelShellSeams {
  int (*currentBeatsPerBar)();
  bool (*autoCreateNames)();
};

struct ModelSeams {
  ModelRealTimeSeams realTime;
  ModelGuiSeams gui;
  ModelShellSeams shell;
};

// The seams as now installed: read them, and tests may set single members.
ModelSeams& TheModelSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallModelSeams(const ModelSeams& seams);
// Puts the stand-ins back.
void ResetModelSeams();

}  // namespace velto
