// The plug-in slots, the Synth Rack slots and the mixer slot matrix of a project.
#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

constexpr FourCC kObjx = MakeCode("OBJX");
constexpr FourCC kInitMessage = MakeCode("INIT");
constexpr FourCC kExitMessage = MakeCode("EXIT");
constexpr std::uint32_t kKindMask = 0xFF000000u;

// While it lives the audio output's render stays out of the project's
// slots: it processes the desk's effects while the song stands still too, so
// an instance may close and an entry change only between two of its blocks.
class RenderHold {
 public:
  // Holds nest: EditMixerSlots takes one, ClearMixerSlot a second and RemovePlugIn a third. The
  // code therefore relies on holdRender counting its calls, so that an inner release doesn't let
  // the render back in early.
  RenderHold() { TheModelSeams().realTime.holdRender(true); }
  ~RenderHold() { TheModelSeams().realTime.holdRender(false); }
  RenderHold(const RenderHold&) = delete;
  RenderHold& operator=(const RenderHold&) = delete;
};

// The helpers below index the matrix unchecked; the public functions call this first.
bool InMatrix(int section, int strip, int slot) {
  return section >= 0 && section < kMixerSectionCount && strip >= 0 && strip < kMixerStripCount && slot >= 0 &&
         slot < kMixerSlotCount;
}

AudioPlugIn* PlugInInSlot(const Project* project, std::uint32_t slot) {
  return slot < kPlugInSlotCount ? project->slots.plugIns[slot] : nullptr;
}

// Removes the plug-in an entry refers to, if any.
void RemoveEntryPlugIn(Project* project, std::uint32_t entry) {
  // The kind must be tested before the index is used: a send to aux strip 2 (0x02000002) has the
  // same low bits as plug-in slot 2 and must not remove that plug-in. The entry is passed by
  // value, so emptying it stays with the caller.
  if ((entry & kKindMask) == kSlotPlugInEntry || (entry & kKindMask) == kSynthRackEntry) {
    const std::uint32_t slot = PlayerIndexOf(entry);
    if (slot < kPlugInSlotCount) RemovePlugIn(project, static_cast<std::int32_t>(slot));
  }
}

// Describes how the mixer ids of one strip shift when its inserts move, so that events, parts and
// zones keep addressing the same insert.
struct Renumbering {
  int section;
  int strip;
  int from;   // slots at or above this (and below `below`) move by `step`
  int below;
  int step;
};

bool RenumberDestination(PlayerId* id, void* context) {
  const auto& r = *static_cast<const Renumbering*>(context);
  if (PlayerKindOf(*id) != kMixerKind || MixerSectionOf(*id) != r.section || MixerStripOf(*id) != r.strip) {
    return true;
  }
  const int slot = MixerSlotOf(*id);
  // Inserting at slot 2 uses from 2, below 7, step +1, so an id for slot 5 becomes slot 6.
  // Deleting slot 2 uses from 3, below 8, step -1, so slot 5 becomes slot 4.
  if (slot >= r.from && slot < r.below) *id = MixerPlayerId(r.section, r.strip, slot + r.step);
  return true;
}

// Moves the entries and send levels of one strip: entry `to` takes entry `from`.
void MoveStripEntry(MixerStripSettings& mixer, int section, int strip, int from, int to) {
  // Entry and send level travel together; moving only the entry would give a send the level of its
  // neighbour.
  mixer.slots[section][strip][to] = mixer.slots[section][strip][from];
  mixer.sendVolume[section][strip][to] = mixer.sendVolume[section][strip][from];
}
void EmptyStripEntry(MixerStripSettings& mixer, int section, int strip, int slot) {
  mixer.slots[section][strip][slot] = 0;
  mixer.sendVolume[section][strip][slot] = 0.0f;
}

Outcome InsertMixerSlot(Project* project, int section, int strip, int slot) {
  MixerStripSettings& mixer = project->mixer;
  // The shift would push the last entry off the end, so a taken last slot refuses the insert
  // before anything has changed.
  if (mixer.slots[section][strip][kMixerSlotCount - 1] != 0) {
    ShowBriefMessage("Couldn't insert empty slot");
    return Outcome::Failed;
  }
  // Runs from the top down, so each entry is copied before it is overwritten.
  for (int k = kMixerSlotCount - 1; k > slot; --k) MoveStripEntry(mixer, section, strip, k - 1, k);
  EmptyStripEntry(mixer, section, strip, slot);
  // The fader stage moves with the slots behind it, but never past the end
  // of the chain (8 = after every insert).
  std::uint8_t& fader = mixer.faderPosition[section][strip];
  // With the fader before slot 3, an insert at slot 1 or 3 moves it to 4, while an insert at 4
  // leaves it at 3. A fader at 0 stays ahead of all inserts.
  if (fader > 0 && fader >= slot && fader < kMixerSlotCount) ++fader;
  // The limit is 7, not 8, because an id for the last slot has no slot to move up to.
  Renumbering renumbering{section, strip, slot, kMixerSlotCount - 1, +1};
  ForEachPlayerId(project, RenumberDestination, &renumbering);
  return Outcome::Done;
}

void DeleteMixerSlot(Project* project, int section, int strip, int slot) {
  MixerStripSettings& mixer = project->mixer;
  // The plug-in has to go while its entry is still here; the shift below overwrites the only note
  // of its slot number. The render hold comes from EditMixerSlots.
  RemoveEntryPlugIn(project, mixer.slots[section][strip][slot]);
  for (int k = slot; k < kMixerSlotCount - 1; ++k) MoveStripEntry(mixer, section, strip, k + 1, k);
  EmptyStripEntry(mixer, section, strip, kMixerSlotCount - 1);
  std::uint8_t& fader = mixer.faderPosition[section][strip];
  // With the fader before slot 3, deleting slot 1 moves it to 2, and deleting slot 3 or a later
  // one leaves it. The value 8 stays, as it means after every insert however many there are.
  if (fader > slot && fader < kMixerSlotCount) --fader;
  Renumbering renumbering{section, strip, slot + 1, kMixerSlotCount, -1};
  ForEachPlayerId(project, RenumberDestination, &renumbering);
}

// Unlike a delete, this leaves the other slots where they are, so neither ids nor the fader
// position need adjusting, and the slot's send level is kept. It takes its own hold because
// SetMixerSlotPlugin calls it without one.
void ClearMixerSlot(Project* project, int section, int strip, int slot) {
  const RenderHold hold;
  std::uint32_t& entry = project->mixer.slots[section][strip][slot];
  RemoveEntryPlugIn(project, entry);
  entry = 0;
}

}  // namespace

// Takes the lowest free slot and returns its number. It writes no mixer or rack entry: the caller
// does that, and until then no entry leads to the new instance. Each failure returns -1 with the
// project's list and slots unchanged.
std::int32_t InsertPlugIn(Project* project, FourCC type) {
  int slot = 0;
  while (slot < kPlugInSlotCount && project->slots.plugIns[slot] != nullptr) ++slot;
  if (slot == kPlugInSlotCount) {
    char text[kFormatCapacity];
    Format("Out of audio plugin slots\nMaximum %i audio plugins in this version", text, kPlugInSlotCount);
    ShowMessage(text);
    return -1;
  }
  PlugInSeams& host = TheSoundObjectSeams().plugIns;
  const std::int32_t size = host.instanceSize(type);
  if (size <= 0) {
    ReportError(1, kObjx, 2606);
    return -1;
  }
  // The host may ask for more than the common record but never gets less, since a whole
  // AudioPlugIn is written into the memory below.
  const auto bytes = std::max<std::int64_t>(size, sizeof(AudioPlugIn));
  auto* instance = static_cast<AudioPlugIn*>(TheObjectMemory().NewObject(kPlugInCode, bytes));
  if (instance == nullptr) {
    ReportOutOfMemory();
    return -1;
  }
  *instance = AudioPlugIn{};
  instance->tag = kPlugInCode;
  instance->type = type;
  // An effect that could not start is never put into a slot, so the engine
  // never processes a half-made one.
  if (!host.initInstance(instance, type)) {
    instance->tag = kPlugInCode;
    FreeModelObject(instance);
    char text[kFormatCapacity];
    Format("Couldn't start the effect '%L'", text, type);
    ShowMessage(text);
    return -1;
  }
  // Written again after initInstance, which was handed the whole record; CheckAudioPlugIn reports
  // an instance whose tag differs.
  instance->tag = kPlugInCode;
  ObjectListInsert<AudioPlugIn>(&project->plugIns, instance, nullptr, nullptr);
  instance->owner = project;
  project->slots.plugIns[slot] = instance;
  // Sent last, when the instance already has its owner, its place in the list and its slot.
  host.message(instance, kInitMessage);
  return slot;
}

// Frees the instance but leaves any mixer or rack entry naming the slot; the caller must empty
// that entry, or it would lead to whichever plug-in takes the slot next. An empty or out-of-range
// slot is ignored.
void RemovePlugIn(Project* project, std::int32_t slot) {
  if (slot < 0 || slot >= kPlugInSlotCount) return;
  AudioPlugIn* instance = project->slots.plugIns[slot];
  if (instance == nullptr) return;
  const RenderHold hold;
  // The exit message needs an instance that is still whole, so it goes out before the unlinking
  // and freeing. The hold lasts until the slot is null, which keeps the render from meeting the
  // freed pointer.
  TheSoundObjectSeams().plugIns.message(instance, kExitMessage);
  ObjectListRemove(&project->plugIns, instance);
  FreeModelObject(instance);
  project->slots.plugIns[slot] = nullptr;
}

AudioPlugIn* MixerSlotPlugin(const Project* project, int section, int strip, int slot) {
  if (project == nullptr || !InMatrix(section, strip, slot)) return nullptr;
  // Null covers several cases alike: an empty slot, a send, and an entry whose plug-in slot holds
  // nothing.
  const std::uint32_t entry = project->mixer.slots[section][strip][slot];
  if ((entry & kKindMask) != kSlotPlugInEntry) return nullptr;
  return PlugInInSlot(project, PlayerIndexOf(entry));
}

AudioPlugIn* SynthSlotPlugin(const Project* project, int rackSlot) {
  if (project == nullptr || rackSlot < 0 || rackSlot >= kSynthRackSlotCount) return nullptr;
  const std::uint32_t entry = project->slots.synthRack[rackSlot];
  if ((entry & kKindMask) != kSynthRackEntry) return nullptr;
  return PlugInInSlot(project, PlayerIndexOf(entry));
}

const char* MixerSlotName(const Project* project, int section, int strip, int slot, char* text) {
  // Used when the caller gives no buffer, and overwritten by the next such call. A caller's own
  // buffer is passed without a size, so it must have room for the longest text.
  static char shared[kFormatCapacity];
  if (text == nullptr) text = shared;
  text[0] = '\0';
  if (project == nullptr || !InMatrix(section, strip, slot)) return text;
  const std::uint32_t entry = project->mixer.slots[section][strip][slot];
  if (const AudioPlugIn* plugIn = MixerSlotPlugin(project, section, strip, slot)) {
    StrCopy(TheSoundObjectSeams().plugIns.name(plugIn), text, kMaxTextLength);
  } else if ((entry & kKindMask) == kSlotSendEntry && PlayerIndexOf(entry) < kMixerStripCount) {
    // Entry 0x02000002 gives the name of aux strip 2. The name is read at each call, so a renamed
    // strip shows at once.
    Format("Send to '%s'", text, project->mixer.names[kAuxSection][PlayerIndexOf(entry)]);
  }
  return text;
}

const char* SynthSlotName(const Project* project, int rackSlot, char* text) {
  static char shared[kFormatCapacity];
  if (text == nullptr) text = shared;
  text[0] = '\0';
  if (const AudioPlugIn* plugIn = SynthSlotPlugin(project, rackSlot)) {
    StrCopy(TheSoundObjectSeams().plugIns.name(plugIn), text, kMaxTextLength);
  }
  return text;
}

Outcome EditMixerSlots(Project* project, int section, int strip, int slot, FourCC operation) {
  if (project == nullptr || !InMatrix(section, strip, slot)) return Outcome::Failed;
  // One hold spans the whole edit, so the render never sees a strip with its entries half shifted.
  // An unknown operation fails with nothing changed.
  const RenderHold hold;
  if (operation == kInsertSlot) return InsertMixerSlot(project, section, strip, slot);
  if (operation == kDeleteSlot) {
    DeleteMixerSlot(project, section, strip, slot);
  } else if (operation == kClearSlot) {
    ClearMixerSlot(project, section, strip, slot);
  } else {
    return Outcome::Failed;
  }
  return Outcome::Done;
}

AudioPlugIn* SetMixerSlotPlugin(Project* project, int section, int strip, int slot, FourCC type, const char* name) {
  if (project == nullptr || !InMatrix(section, strip, slot)) return nullptr;
  PlugInSeams& host = TheSoundObjectSeams().plugIns;
  int entry = -1;
  if (type == kVstEffectType) {
    // The name matters for VST effects only. It is looked up before the slot is cleared, so an
    // unknown name leaves the old plug-in in place.
    entry = host.databaseIndex(name != nullptr ? name : "");
    if (entry < 0) return nullptr;
  }
  // From here on a failure leaves the slot empty. Clearing first also gives back the old plug-in's
  // slot, so a replacement works even when all 15 are taken.
  ClearMixerSlot(project, section, strip, slot);
  const std::int32_t plugInSlot = InsertPlugIn(project, type);
  if (plugInSlot < 0) return nullptr;
  AudioPlugIn* instance = project->slots.plugIns[plugInSlot];
  if (type == kVstEffectType && !host.createVst(instance, entry)) {
    // The instance is already in the list and its slot, so it must be taken out in full; the mixer
    // entry is still 0 and needs no undoing.
    RemovePlugIn(project, plugInSlot);
    return nullptr;
  }
  // Made and started outside the hold (a VST library may take a while to
  // open), the instance reaches the render with its entry.
  const RenderHold hold;
  // Plug-in slot 4 is stored as 0x01000004.
  project->mixer.slots[section][strip][slot] = kSlotPlugInEntry + static_cast<std::uint32_t>(plugInSlot);
  return instance;
}

Outcome SetMixerSlotSend(Project* project, int section, int strip, int slot, int group) {
  if (project == nullptr || !InMatrix(section, strip, slot) || group < 0 || group >= kMixerStripCount) {
    return Outcome::Failed;
  }
  // The outer hold joins the clearing and the new entry into one change for the render. The send
  // level is left as it was.
  const RenderHold hold;
  ClearMixerSlot(project, section, strip, slot);
  project->mixer.slots[section][strip][slot] = kSlotSendEntry + static_cast<std::uint32_t>(group);
  return Outcome::Done;
}

// A null name empties the rack slot and also returns null, so the result alone doesn't tell that
// from a failure. As with the mixer, an unknown name changes nothing, while a later failure leaves
// the rack slot empty.
AudioPlugIn* SetSynthSlotPlugin(Project* project, int rackSlot, const char* name) {
  if (project == nullptr || rackSlot < 0 || rackSlot >= kSynthRackSlotCount) return nullptr;
  PlugInSeams& host = TheSoundObjectSeams().plugIns;
  const int entry = name != nullptr ? host.databaseIndex(name) : -1;
  if (name != nullptr && entry < 0) return nullptr;
  std::uint32_t& rack = project->slots.synthRack[rackSlot];
  RemoveEntryPlugIn(project, rack);
  rack = 0;
  if (name == nullptr) return nullptr;
  const std::int32_t plugInSlot = InsertPlugIn(project, kVstEffectType);
  if (plugInSlot < 0) return nullptr;
  AudioPlugIn* instance = project->slots.plugIns[plugInSlot];
  if (!host.createVst(instance, entry)) {
    RemovePlugIn(project, plugInSlot);
    return nullptr;
  }
  // Written only once the VST exists; plug-in slot 4 gives 0x03000004.
  rack = kSynthRackEntry + static_cast<std::uint32_t>(plugInSlot);
  return instance;
}

void RelocateAudioPlugIn(ObjectMemory&, const void* oldData, void* newData) {
  auto* instance = static_cast<AudioPlugIn*>(newData);
  Project* project = instance->owner;
  RelinkMovedMember<AudioPlugIn>(instance, project != nullptr ? &project->plugIns : nullptr);
  if (project == nullptr) return;
  // The old address is only compared, never read through. Mixer and rack entries hold slot numbers
  // rather than pointers, so they stay right after a move.
  for (AudioPlugIn*& slot : project->slots.plugIns) {
    if (slot == oldData) slot = instance;
  }
}

bool CheckAudioPlugIn(const void* data) {
  const auto* instance = static_cast<const AudioPlugIn*>(data);
  return instance->tag == kPlugInCode && IsNullOrLive(instance->next, kPlugInCode) &&
         IsNullOrLive(instance->previous, kPlugInCode);
}

}  // namespace velto
