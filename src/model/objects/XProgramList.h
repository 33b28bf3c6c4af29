#pragma once
// XProgram lists: named bank-and-program selections of the instrument on a
// MIDI player's port, read from "@AF\XProgramLists\<name>.Txt" or built from
// a plug-in instrument's program names, and the MIDI messages that select
// an entry. Up to 128 lists are loaded at once, each in a handle of the
// object memory.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/PlayerId.h"

namespace velto {

inline constexpr int kXProgramListSlots = 128;
inline constexpr int kXProgramTextSize = 32;  // 31 characters and the terminator
inline constexpr std::uint8_t kNoXProgramFormat = 255;

struct XProgramEntry {
  char name[kXProgramTextSize];
  std::uint8_t format;     // 0..5, or kNoXProgramFormat
  std::uint8_t values[3];  // in the order the format names them
};
static_assert(sizeof(XProgramEntry) == 36);

struct XProgramList {
  char name[kXProgramTextSize];  // the file's name up to its first dot
  std::int32_t count;
  XProgramEntry* Entries() { return reinterpret_cast<XProgramEntry*>(this + 1); }
  const XProgramEntry* Entries() const { return reinterpret_cast<const XProgramEntry*>(this + 1); }
};
static_assert(sizeof(XProgramList) == 36);

// A list name taken from a settings or project file names a plain file of
// the list folder: not empty, at most 31 characters, no folder separator,
// drive, "@" prefix or dot step.
bool IsPlainListName(const char* name);

// The names of the list files for a chooser: rows of 32 bytes, "Default"
// first, in a new handle (null when there is no room); returns the rows.
std::int32_t ListXProgramListFiles(Handle* result);
// The slot of the list of that name (loaded once), or -1.
std::int32_t LoadXProgramList(const char* name);
// Reads a list from text (the loader's parser): the list is written into
// `list`, which has room for `capacity` entries; false when the first line
// names no format. `full` is set when entries did not fit.
bool ParseXProgramList(const char* name, const char* text, std::int64_t size, XProgramList* list,
                       std::int32_t capacity, bool* full);
// Frees every loaded list and loads the lists the 128 MIDI players name.
void ReloadXProgramLists();
XProgramList* XProgramListData(std::int32_t index);
void FreeXProgramList(std::int32_t index);
void FreeAllXProgramLists();
// Places a list handle in the first free slot: its index, or -1 (freed).
std::int32_t StoreXProgramList(Handle list);

// A plug-in instrument's programs as a list (its index), or -1.
struct AudioPlugIn;
std::int32_t XProgramListFromPlugIn(AudioPlugIn* instance);

// The display text of program `entry` on a destination (a 256-byte text).
void XProgramName(std::int32_t entry, PlayerId id, char* text);
// The entry a MIDI player's instrument is set to, from the last bank
// selects and program sent; with `packed` its format and values.
std::int32_t CurrentXProgramIndex(PlayerId id, std::uint32_t* packed);
// The MIDI words that select an entry on a channel; returns 0 to 3.
std::int32_t MakeXProgramMessages(std::int32_t format, std::int32_t v1, std::int32_t v2, std::int32_t v3,
                                  std::int32_t channel, std::uint32_t* word1, std::uint32_t* word2,
                                  std::uint32_t* word3);

// The OBJX module: the table of loaded lists is cleared at init and freed at exit.
Outcome ObjxInit(FourCC phase);
void ObjxExit();

}  // namespace velto
