// What an XProgram selection is called on a destination, and which entry a
// MIDI player's instrument is set to.
#include <algorithm>
#include <cstring>

#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/XProgramList.h"

namespace velto {
namespace {

constexpr int kVstNameSize = 64;

// Without a list the entry is itself the program number, as CurrentXProgramIndex returns it, and
// is shown counting from one: 0 becomes "Program 1". An index outside a list shows "?".
void EntryName(const XProgramList* list, std::int32_t entry, char* text) {
  if (list == nullptr) {
    Format("Program %i", text, entry + 1);
  } else if (entry >= 0 && entry < list->count) {
    StrCopy(list->Entries()[entry].name, text, kXProgramTextSize - 1);
  } else {
    StrCopy("?", text, 1);
  }
}

// A negative number means the plug-in gave no such value. Program 5 with msb 1 and lsb -1 gives
// format 2. When both bank values are present the msb goes first, so format 5 does not arise here.
std::uint8_t PlugInFormat(std::int32_t program, std::int32_t msb, std::int32_t lsb) {
  if (program < 0) return kNoXProgramFormat;
  if (msb >= 0 && lsb >= 0) return 4;
  if (msb >= 0) return 2;
  if (lsb >= 0) return 3;
  return 0;
}

void SetPlugInEntry(XProgramEntry& entry, const char* name, std::int32_t program, std::int32_t msb, std::int32_t lsb) {
  char text[kVstNameSize + 1] = {};
  StrCopy(name, text, kVstNameSize);
  if (StrLength(text) >= kXProgramTextSize) ShortenText(text, kXProgramTextSize - 1);
  // Zeroes the values too, so those the format does not use, and all of them for
  // kNoXProgramFormat, stay 0.
  std::memset(&entry, 0, sizeof entry);
  StrCopy(text, entry.name, kXProgramTextSize - 1);
  entry.format = PlugInFormat(program, msb, lsb);
  const auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  switch (entry.format) {
    case 0: entry.values[0] = byte(program); break;
    case 2: entry.values[0] = byte(msb); entry.values[1] = byte(program); break;
    case 3: entry.values[0] = byte(lsb); entry.values[1] = byte(program); break;
    case 4: entry.values[0] = byte(msb); entry.values[1] = byte(lsb); entry.values[2] = byte(program); break;
    default: break;
  }
}

// Only the values a format names are compared: format 2 ignores l, format 3 ignores m. Format 5
// holds l before m, the reverse of format 4. An entry with kNoXProgramFormat matches nothing.
bool Matches(const XProgramEntry& entry, int m, int l, int p) {
  const auto& v = entry.values;
  switch (entry.format) {
    case 0: return v[0] == p;
    case 2: return v[0] == m && v[1] == p;
    case 3: return v[0] == l && v[1] == p;
    case 4: return v[0] == m && v[1] == l && v[2] == p;
    case 5: return v[0] == l && v[1] == m && v[2] == p;
    default: return false;
  }
}

}  // namespace

std::int32_t XProgramListFromPlugIn(AudioPlugIn* instance) {
  if (instance == nullptr) return -1;
  PlugInSeams& plugIns = TheSoundObjectSeams().plugIns;
  char name[kVstNameSize] = {};
  std::int32_t program = -1, msb = -1, lsb = -1;
  // This call is only for the count; the loop asks for program 0 again along with the others.
  const std::int32_t count = plugIns.midiProgramName(instance, 0, name, &program, &msb, &lsb);
  if (count <= 0) return -1;
  ObjectMemory& memory = TheObjectMemory();
  Handle handle = memory.NewHandle(kLargestBlock);
  if (handle == nullptr) return -1;
  // Limited by both the block and the plug-in's count, so programs that do not fit are left out.
  const auto room = static_cast<std::int32_t>(
      std::min<std::int64_t>(((*handle)->size - sizeof(XProgramList)) / sizeof(XProgramEntry), count));
  auto* list = static_cast<XProgramList*>((*handle)->Data());
  std::memset(list->name, 0, sizeof list->name);
  if (const char* plugInName = plugIns.name(instance)) StrCopy(plugInName, list->name, kXProgramTextSize - 1);
  list->count = 0;
  for (std::int32_t i = 0; i < room; ++i) {
    std::memset(name, 0, sizeof name);
    // Reset for each program, so a value the plug-in leaves unset reads as absent and is not taken
    // from the program before.
    program = msb = lsb = -1;
    plugIns.midiProgramName(instance, i, name, &program, &msb, &lsb);
    // Ends the name inside the buffer, whatever the plug-in wrote.
    name[kVstNameSize - 1] = '\0';
    SetPlugInEntry(list->Entries()[list->count++], name, program, msb, lsb);
  }
  memory.ShrinkHandle(handle, static_cast<std::int64_t>(sizeof(XProgramList) + list->count * sizeof(XProgramEntry)));
  // The handle now belongs to the table, or is freed if no slot was free. A list stored here stays
  // until FreeXProgramList or a reload.
  return StoreXProgramList(handle);
}

void XProgramName(std::int32_t entry, PlayerId id, char* text) {
  // Stands unless a player or a plug-in is found below.
  StrCopy("No XProgramList", text, 31);
  if (const MidiPlayer* player = MidiPlayerOf(id)) {
    EntryName(XProgramListData(player->loadedList), entry, text);
    return;
  }
  if (PlayerKindOf(id) != kSynthRackKind) return;
  const Project* project = CurrentProject();
  AudioPlugIn* instance = project != nullptr ? SynthSlotPlugin(project, SynthRackSlotOf(id)) : nullptr;
  if (instance == nullptr) return;
  // Builds the whole list for one name and frees it again, so a free slot is needed for a moment.
  // If none is left the index is -1, EntryName falls back to "Program" and a number, and freeing
  // -1 does nothing.
  const std::int32_t index = XProgramListFromPlugIn(instance);
  EntryName(XProgramListData(index), entry, text);
  FreeXProgramList(index);
}

std::int32_t CurrentXProgramIndex(PlayerId id, std::uint32_t* packed) {
  const MidiPlayer* player = MidiPlayerOf(id);
  if (player == nullptr) return -1;
  const int port = player->outputPort, channel = player->outputChannel & 0x0F;
  // Controllers 0 and 32 are MIDI's coarse and fine bank select, the same two that
  // MakeXProgramMessages sends.
  const int m = LastControllerValue(port, channel, 0);
  const int l = LastControllerValue(port, channel, 32);
  const int p = LastProgram(port, channel);
  // With no list loaded the program number serves as the entry, and packed is left unwritten.
  if (player->loadedList == kNoLoadedList) return p;
  const XProgramList* list = XProgramListData(player->loadedList);
  if (list == nullptr) return -1;
  for (std::int32_t i = 0; i < list->count; ++i) {
    const XProgramEntry& entry = list->Entries()[i];
    // The first match wins, so of several entries with the same selection the lowest index is
    // returned.
    if (!Matches(entry, m, l, p)) continue;
    if (packed != nullptr) {
      // The format comes first in memory: format 2 with bank 3 and program 5 is stored as 2, 3, 5,
      // 0.
      const std::uint8_t bytes[4] = {entry.format, entry.values[0], entry.values[1], entry.values[2]};
      std::memcpy(packed, bytes, sizeof bytes);
    }
    return i;
  }
  return -1;
}

}  // namespace velto
