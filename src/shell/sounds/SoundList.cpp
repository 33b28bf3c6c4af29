/*
 * Collects the ids of the sounds that exist at the moment into one shared list and sorts it for
 * display. BuildSoundList writes the wanted groups through a ListWriter, stores their number in
 * SoundCount and sorts with CompareSounds. CurrentSoundList and SoundListPosition read the same
 * storage, so a span or a position holds only until the next build. After sounds were added or
 * removed, the list is out of date until it is built again.
 */
#include "shell/sounds/SoundList.h"

#include <algorithm>

#include "kernel/bytes/Sorting.h"
#include "kernel/text/Text.h"
#include "model/BasxModule.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

std::int32_t SoundCount = 0;

// Adds ids while the list has room (the largest list, 1580 ids, fits).
class ListWriter {
 public:
  explicit ListWriter(std::span<PlayerId> list) : list_(list) {}
  void Add(PlayerId id) {
    // A full list drops further ids without notice, so the count stays within the storage.
    if (static_cast<std::size_t>(count_) < list_.size()) list_[static_cast<std::size_t>(count_++)] = id;
  }
  std::int32_t Count() const { return count_; }

 private:
  std::span<PlayerId> list_;
  std::int32_t count_ = 0;
};

void AddMidiPlayers(ListWriter& out) {
  for (std::uint32_t i = 0; i < kMidiPlayerCount; ++i) {
    const PlayerId id = MakePlayerId(kMidiPlayerKind, i);
    if (MidiPlayerOf(id) != nullptr) out.Add(id);
  }
}

void AddSlots(ListWriter& out, const Project* project, std::uint32_t kind, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const PlayerId id = MakePlayerId(kind, i);
    // A kind other than kPatchKind is looked up as a program, so callers must pass one of these
    // two kinds.
    const bool used = kind == kPatchKind ? PatchOf(project, id) != nullptr : ProgramOf(project, id) != nullptr;
    if (used) out.Add(id);
  }
}

void AddMixingDesk(ListWriter& out, const Project* project) {
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      // The strip itself is listed whether or not its slots hold plug-ins; empty slots are left
      // out.
      out.Add(MixerPlayerId(section, strip, static_cast<int>(kMixerStripItself)));
      for (int slot = 0; slot < kMixerSlotCount; ++slot) {
        if (MixerSlotPlugin(project, section, strip, slot) != nullptr) out.Add(MixerPlayerId(section, strip, slot));
      }
    }
  }
}

void AddSynthRack(ListWriter& out, const Project* project) {
  for (int slot = 0; slot < kSynthRackSlotCount; ++slot) {
    const AudioPlugIn* instrument = SynthSlotPlugin(project, slot);
    if (instrument == nullptr) continue;
    const bool multiTimbral = TheSoundObjectSeams().plugIns.isMultiTimbral(instrument);
    // A multi-timbral instrument gives one id per MIDI channel, another just the id of channel 0.
    const int channels = multiTimbral ? kMidiChannelCount : 1;
    for (int channel = 0; channel < channels; ++channel) out.Add(SynthRackPlayerId(slot, channel));
  }
}

// A lower rank comes first; rank 0 also makes CompareSounds use SpecialOrder instead of the names.
int Rank(PlayerId id) {
  switch (PlayerKindOf(id)) {
    case kPatchKind: return 10;
    case kSynthRackKind: return 15;
    case kProgramKind: return 20;
    case kMidiPlayerKind: return 30;
    case kMixerKind: return 40;
    default: return 0;  // the special ids, "No Player" among them
  }
}

// No player, the own player, the MIDI input player, the keyboard map.
int SpecialOrder(PlayerId id) {
  switch (id) {
    case NoPlayerId: return 0;
    case OwnPlayerId: return 1;
    case MidiInputPlayerId: return 2;
    default: return 3;
  }
}

int CompareRecords(void*, const void* a, const void* b) {
  return CompareSounds(*static_cast<const PlayerId*>(a), *static_cast<const PlayerId*>(b));
}

}  // namespace

int CompareSounds(PlayerId a, PlayerId b) {
  const int rankA = Rank(a), rankB = Rank(b);
  // Kind goes before name: a program "Bass" (20) against a patch "Zap" (10) returns 1, so the
  // patch comes first.
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  if (rankA == 0) {
    const int orderA = SpecialOrder(a), orderB = SpecialOrder(b);
    return orderA < orderB ? -1 : orderA > orderB ? 1 : 0;
  }
  // Equal names compare as 0, so the order of such sounds is left to QuickSort.
  char nameA[256], nameB[256];
  PlayerName(a, nameA, 0);
  PlayerName(b, nameB, 0);
  const int order = StrCompare(nameA, nameB, -1, -1);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::span<const PlayerId> BuildSoundList(std::uint32_t flags) {
  ListWriter out(SoundList());
  const Project* project = CurrentProject();
  // The groups may be added in any sequence, as the sort orders them. Without a project the list
  // holds at most MIDI players and special ids.
  if ((flags & kListMidiPlayers) != 0) AddMidiPlayers(out);
  if (project != nullptr) {
    if ((flags & kListPatches) != 0) AddSlots(out, project, kPatchKind, kPatchSlotCount);
    if ((flags & kListPrograms) != 0) AddSlots(out, project, kProgramKind, kProgramSlotCount);
    if ((flags & kListMixingDesk) != 0) AddMixingDesk(out, project);
    if ((flags & kListSynthRack) != 0) AddSynthRack(out, project);
  }
  if ((flags & kListMidiInputPlayer) != 0) out.Add(MidiInputPlayerId);
  if ((flags & kListOwnPlayer) != 0) out.Add(OwnPlayerId);
  if ((flags & kListKeyMapPlayer) != 0) out.Add(KeyMapPlayerId);
  if ((flags & kListNoPlayer) != 0) out.Add(NoPlayerId);
  SoundCount = out.Count();
  // Sorts just the part filled now; ids of a longer earlier list may still lie behind it.
  QuickSort(SoundList().data(), SoundCount, sizeof(PlayerId), CompareRecords, nullptr);
  return CurrentSoundList();
}

std::span<const PlayerId> CurrentSoundList() {
  return SoundList().first(static_cast<std::size_t>(std::min<std::int64_t>(SoundCount, SoundList().size())));
}

// A result of -1 can also mean an existing sound whose group the last build's flags left out.
std::int32_t SoundListPosition(PlayerId id) {
  const std::span<const PlayerId> list = CurrentSoundList();
  const auto found = std::find(list.begin(), list.end(), id);
  return found != list.end() ? static_cast<std::int32_t>(found - list.begin()) : -1;
}

}  // namespace velto
