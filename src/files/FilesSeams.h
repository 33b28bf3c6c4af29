#pragma once
// What the project files need of the subsystems above them: the one-field
// text dialog, the plug-in host's effect states, the MIDI player redirect
// dialog and the windows opened after a project load.
// The stand-ins let the readers and writers work alone: no dialog answers
// (cancel), effect states are empty.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"

namespace velto {

class FileObject;
struct AudioPlugIn;
struct Project;
struct Wave;

struct FilesSeams {
  // A small dialog with one text field of at most `length` characters,
  // preset with `text`: true and the edited text on OK, false on Cancel.
  // The title may be null.
  bool (*editText)(const char* title, const char* label, char* text, int length);
  // Shows a topic of the help text.
  void (*showHelp)(const char* topic);
  // A small dialog with one sound field labelled `label`: true and the
  // chosen player, false on Cancel (the player stays as it was).
  bool (*askPlayer)(const char* label, PlayerId* player);
  // The instance's state at the file's position.
  Outcome (*writeEffectState)(AudioPlugIn* instance, FileObject& file);
  // Reads back exactly what writeEffectState wrote.
  Outcome (*readEffectState)(AudioPlugIn* instance, FileObject& file, int fileVersion);
  // The 32-byte name of a VST instance's plug-in database entry, or null.
  const char* (*plugInEntryName)(const AudioPlugIn* instance);
  // Sets effect parameter `number` (0 wet/dry, 1 gain, 2 balance, 3 bypass, 20 on).
  void (*setEffectParameter)(AudioPlugIn* instance, int number, float value);
  // The number of an effect's own parameters (numbered from 20).
  int (*effectParameterCount)(const AudioPlugIn* instance);
  // "MIDI Player '%s' not found": true and the chosen player index, false on Cancel.
  bool (*redirectMidiPlayer)(const char* storedName, std::int32_t* index);
  // After a project became current: the mixing desk and composition windows.
  void (*showOpenedProject)();
  // The beats per bar of the current composition (after "ARNG").
  void (*fetchBeatsPerBar)();
  // The setting AutoPlay: playback starts after a project opened.
  bool (*autoPlay)();
  // Refreshes the control panel (the project name among its values).
  void (*updateControlPanel)();
};

// The seams as now installed: read them, and tests may set single members.
FilesSeams& TheFilesSeams();
void InstallFilesSeams(const FilesSeams& seams);
void ResetFilesSeams();

}  // namespace velto
