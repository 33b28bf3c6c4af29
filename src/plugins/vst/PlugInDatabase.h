#pragma once
// The program's list of known VST plug-in libraries: one entry per library
// file with the properties its probe found, whether the user offers it and
// its group. Kept in the user's settings folder as "Plugins.Set" (the
// program folder may be read-only). GUI thread only; the render thread never
// reads it, instances copy what they need when they are made.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

class FileObject;

inline constexpr int kPlugInPathSize = 256;
inline constexpr int kPlugInEntryNameSize = 32;
inline constexpr int kPlugInGroupSize = 16;
inline constexpr FourCC kVstPlugInType = MakeCode("\0VST");
// A library that crashed, hung or was no VST 2 plug-in when it was probed:
// kept, never loaded.
inline constexpr FourCC kBadPlugInType = MakeCode("Bad!");
// A library the user chose not to check when the scan asked: kept, so the
// scan does not ask about it again; never loaded.
inline constexpr FourCC kDeclinedPlugInType = MakeCode("Not!");

struct PlugInEntry {
  std::int32_t id;                 // running id, fixed for the run
  char path[kPlugInPathSize];      // the library's host path
  FourCC type;
  char name[kPlugInEntryNameSize]; // the file name up to its first dot
  char group[kPlugInGroupSize];
  std::uint8_t selected;           // the manager's mark; not stored
  std::uint8_t enabled;            // 255 offered, 0 not
  std::int32_t programs;
  std::int32_t params;
  std::int32_t inputs;
  std::int32_t outputs;
  std::int32_t flags;
  std::int32_t uniqueId;
  std::int32_t version;
  std::int32_t useCount;           // libraries now loaded from it; not stored
  std::uint8_t clearBeforeProcessReplacing;
  std::uint8_t isMultiTimbral;
  // The library as it was when it passed its check (size and last change);
  // 0 and 0 when not known (a database written before they were kept).
  std::int64_t checkedSize;
  std::int64_t checkedTimeNs;
};

// Sets the entry to a fresh state for `path`: every field cleared, the path
// (at most 255 characters) and the name taken from it.
void ResetPlugInEntry(PlugInEntry& entry, const char* path);

std::int32_t PlugInEntryCount();
// Null for an index outside 0 .. count - 1. Valid until the list changes.
PlugInEntry* GetPlugInEntry(std::int32_t index);
const char* GetPlugInName(std::int32_t index);
PlugInEntry* FindPlugInEntryById(std::int32_t id);
// The index of the first entry named `name` (case-blind), or -1.
std::int32_t FindPlugInByName(const char* name);
// -1 when an entry has that path (case-sensitive, as the system's file names), else 0.
std::int32_t FindPlugInPath(const char* path);
// The index of the entry with that path (compared as FindPlugInPath does), or -1.
std::int32_t IndexOfPlugInPath(const char* path);

void ClearPlugInDatabase();
// Probes the library (ProbePlugIn) and adds it enabled; the new entry, or
// null when the path is known already or the probe failed. Defined beside
// the probe (VstHost.cpp): the list itself needs nothing of the host.
PlugInEntry* AddPlugInEntry(const char* path);
// Appends an entry whose properties the caller has filled (the probe's
// result); its id is given here. The entry as it stands after sorting.
PlugInEntry* AppendPlugInEntry(const PlugInEntry& entry);
// -1 when removed; 0 when refused (no such entry, or in use: said briefly).
std::int32_t RemovePlugInEntry(PlugInEntry* entry);
// Effects before instruments, then by group and by name, case-sensitively.
void SortPlugInDatabase();

// Adds the entries of an open file in the database's text form (at most a
// few thousand, lines cut at 255 characters).
void ReadPlugInEntries(FileObject& file);
// Replaces the entries by the file's; -1 when it could be opened, else 0.
std::int32_t ReadPlugInDatabase();
// -1 when every line was written; a failed write keeps the previous file.
std::int32_t WritePlugInDatabase();

}  // namespace velto
