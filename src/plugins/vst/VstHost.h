#pragma once
// The VST 2 host: plug-in libraries turned into opened plug-in instances,
// probes that fill database entries, the binding of a plug-in to a VsFx
// instance and the idle calls plug-ins ask for. GUI thread.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/Outcome.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstInterface.h"

namespace velto {

struct AudioPlugIn;
struct Project;

// One loaded plug-in library: its system handle and entry function.
struct PlugInModule {
  void* handle;
  void* entry;
};

// The folders plug-ins are found in, as host paths: $VST_PATH (a
// colon-separated list) when set, else ~/.vst, /usr/local/lib/vst and
// /usr/lib/vst; then the program's own VstPlugIns folder. Libraries are
// loaded from these folders only.
std::vector<std::string> VstPlugInFolders();
// True when `hostPath` is a library file directly inside one of them.
bool IsInVstPlugInFolder(const std::string& hostPath);

// Loads the entry's library; false (nothing loaded) when its name is not a
// library's (".so"), it lies outside the plug-in folders, the user said No
// to the optional question, or the system refused it (reported).
bool LoadPlugInLibrary(PlugInEntry& entry, PlugInModule& module);
// Frees the library and lowers the entry's use count; nothing for an empty module.
void UnloadPlugInLibrary(PlugInEntry* entry, PlugInModule& module);
vst::AEffect* CallPlugInEntry(const PlugInModule& module);

// Loads, accepts and opens a plug-in (user: the instance, null for a probe).
// False (nothing left loaded) on any failure.
bool CreatePlugInInstance(PlugInEntry& entry, PlugInModule& module, vst::AEffect*& effect, AudioPlugIn* user);
// Closes and unloads what CreatePlugInInstance made.
void ClosePlugInInstance(PlugInEntry* entry, PlugInModule& module, vst::AEffect* effect);

// Fills the entry's properties from a temporary instance made in a child
// process, so a library that crashes or hangs cannot take the program with
// it. -1 when filled, 0 (entry unchanged) when no instance could be made.
std::int32_t ProbePlugIn(PlugInEntry& entry);
// The same in this process (what the child runs).
std::int32_t ProbePlugInHere(PlugInEntry& entry);
// How long a probe may take before the library counts as bad.
void SetProbeTimeout(std::int32_t milliseconds);

// Binds a new opened plug-in of the database entry at `index` to a VsFx
// instance; -1, or 0 after reporting "Couldn't create Vst Plugin".
std::int32_t CreateVstPlugIn(std::int32_t index, AudioPlugIn& instance);

// effIdle for the project's VST instances that asked for idle calls.
void IdleVstPlugIns(Project* project);

// The scan of the plug-in folders: reads the database, offers each new
// library for adding ("Yes", "Yes to all", "No", "Cancel") and writes the
// database when something was added. The number of entries added.
std::int32_t ScanVstFolders();

// Before an instance of the entry is made: a library whose size or last
// change differs from when it passed its check is checked again (written to
// the database), and marked bad when it fails now. True when it may load.
bool StillAsChecked(PlugInEntry& entry);

// After a run that ended by a fault inside the plug-in library at
// `libraryPath`: the entry is marked bad (so no project loads it again), the
// database written, and the user told which plug-in and why. False when no
// entry has that path.
bool MarkCrashedPlugIn(const char* libraryPath);
// While the program runs, a call into the plug-in library at `libraryPath`
// has not returned in time: its instances are switched off (silent), the
// entry marked bad and the database written, and the user told. False when
// no entry has that path.
bool MarkStuckPlugIn(const char* libraryPath);

}  // namespace velto
