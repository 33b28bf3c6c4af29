#pragma once
// What the transport needs of the windows, dialogs and the undo when
// recording begins and a take becomes project data. The stand-ins answer
// as a user who accepts every proposal would: a new sequence or composition
// gets a plain name, a proposed length is taken, nothing is drawn, no
// structure editor snaps and no plug-in remembers automation.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/MusicalTime.h"

namespace velto {

struct Composition;
struct Project;
struct Sequence;

// How the structure editor snaps: the arrangement editor's own snap mode
// ('B' whole bars, 'b' its grid) when it is the current structure editor.
struct StructureSnap {
  bool arrangementEditor = false;
  char mode = 0;
  Sequence* grid = nullptr;
};

struct RecordTakeSeams {
  StructureSnap (*structureSnap)();
  // Forgets the last automation values of the plug-in slots.
  void (*forgetAutomation)();
  // The "New Sequence" dialog; null when the user cancels.
  Sequence* (*newSequence)(Project* project);
  // The "New Composition" dialog for a song composition; null on Cancel.
  Composition* (*newComposition)(Project* project);
  // The length dialog "New Length ..." with a proposal; false on Cancel.
  bool (*askLength)(Sequence* sequence, Ticks* length);
  // The sequence length change of the editing functions (which asks as usual).
  void (*changeLength)(Sequence* sequence, Ticks length);
  // A progress box titled `text` from `from` to `to`, moved on to `at` and
  // closed again.
  void (*beginProgress)(const char* text, Ticks from, Ticks to);
  void (*showProgress)(Ticks at);
  void (*endProgress)();
};

RecordTakeSeams& TheRecordTakeSeams();
void InstallRecordTakeSeams(const RecordTakeSeams& seams);
void ResetRecordTakeSeams();

}  // namespace velto
