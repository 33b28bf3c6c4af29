/*
 * Offers the contents of an insert slot as one list and carries out the choice.
 * FillSlotPlugInChooser gives each row a 32-bit code made of a kind and an index, RunList returns
 * the code of the chosen row, and ApplySlotChoice takes it apart again and changes the slot. A
 * choice that matches what the slot already holds is reported and leaves the editor open; a real
 * change closes the editor first and redraws afterwards.
 */
#include "plugins/editor/PlugInChoosers.h"

#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstOutputs.h"
#include "plugins/vst/VstEffect.h"
#include "sound/mixer/DeskPlugIns.h"

namespace velto {
namespace {

// Splits an entry code: 0x56000003 has the kind 0x56000000, a VST effect, and the index 3 in the
// low 24 bits.
constexpr std::uint32_t kKindMask = 0xFF000000u;

// A non-zero `kind` marks a row that is no choice: RunList refuses every marked row, and a title
// is made unselectable as well.
void AddRow(ChooserEntries& list, const char* text, std::uint32_t code, std::uint8_t kind = 0) {
  ChooserEntry entry;
  StrCopy(text, entry.text.data(), kEntryTextCapacity - 1);
  entry.value = static_cast<std::int32_t>(code);
  entry.kindMark = kind;
  if (kind == kTitleMark) entry.selectable = 0;
  AddChooserEntry(list, entry);
}

void AddHeading(ChooserEntries& list, const char* text) { AddRow(list, text, 0, kTitleMark); }

bool IsInstrumentEntry(const PlugInEntry& entry) { return (entry.flags & vst::effFlagsIsSynth) != 0; }

// The offered database entries of one kind, a heading before each new group.
void AddDatabaseRows(ChooserEntries& list, bool instruments, const char* emptyGroup) {
  const char* lastGroup = nullptr;
  for (std::int32_t i = 0; i < PlugInEntryCount(); ++i) {
    const PlugInEntry* entry = GetPlugInEntry(i);
    if (entry == nullptr || entry->enabled == 0 || entry->type != kVstPlugInType ||
        IsInstrumentEntry(*entry) != instruments) {
      continue;
    }
    // A heading is added when the group differs from that of the last listed entry, not of the
    // last entry seen. Entries of one group that are apart in the database therefore get their
    // heading again.
    if (lastGroup == nullptr || std::strncmp(lastGroup, entry->group, kPlugInGroupSize) != 0) {
      AddHeading(list, entry->group[0] != '\0' ? entry->group : emptyGroup);
      lastGroup = entry->group;
    }
    // The code carries the database index, not the row number, so skipped entries and headings do
    // not shift it.
    AddRow(list, entry->name, kVstEntryCode + static_cast<std::uint32_t>(i));
  }
}

void RedrawAfterChange() {
  RedrawEditor(RedrawWhile::kAlways);
  InvalidateAll();
}

// The chosen row's code, or -1 when the list was left without a choice.
std::int64_t RunList(std::int32_t y, std::int32_t x, const char* name, ChooserFillCallback fill, std::int32_t content) {
  Chooser list;
  SetClassName(list, name);
  list.choiceMode = kChooseFast;
  list.framed = 0;
  list.layoutReference = LayoutSetting(kMenuEntryLayout);
  list.fontSize = 1;
  // The fill callback reads the flags through this pointer. `content` is this function's own copy
  // and lives until the list has closed.
  list.user = &content;
  SetupChooser(list, -1, -1, fill, 0);
  const std::int32_t chosen = RunChooserWindow(y, x, nullptr, list, nullptr);
  ChooserEntry entry;
  if (chosen < 0 || !GetChooserEntry(list, chosen, entry) || entry.kindMark != 0) return -1;
  // Going through the unsigned type keeps every code at 0 or above in the 64-bit result. "No
  // Effect", which is 0, thus stays distinct from -1 for no choice.
  return static_cast<std::uint32_t>(entry.value);
}

// Compares database names, so a slot that is empty or holds a built-in effect never counts as the
// same.
bool SameVstName(AudioPlugIn* current, const PlugInEntry& entry) {
  if (current == nullptr || VstEffectOf(*current) == nullptr) return false;
  const PlugInEntry* made = FindSlotPlugInEntry(*current);
  return made != nullptr && std::strncmp(made->name, entry.name, kPlugInEntryNameSize) == 0;
}

// Redraws after a failed change too, since the editor has been closed by then.
std::int32_t Changed(bool made) {
  RedrawAfterChange();
  return made ? -1 : 0;
}

}  // namespace

// Outputs get 1 + 2 + 4 = 7, without the aux sends; the other sections get 15.
std::int32_t SlotChooserContent(std::int32_t section) {
  const std::int32_t all = kListNoEffect | kListBuiltIn | kListVst;
  return section == kOutputsSection ? all : all | kListSends;
}

void FillSlotPlugInChooser(ChooserEntries& list) {
  // The cast requires `list` to be the entries of a real Chooser. Without a `user` pointer the
  // flags are 0 and the list stays empty.
  const void* user = static_cast<Chooser&>(list).user;
  const std::int32_t content = user != nullptr ? *static_cast<const std::int32_t*>(user) : 0;
  if ((content & kListNoEffect) != 0) AddRow(list, "No Effect", kNoPlugInCode);
  if ((content & kListBuiltIn) != 0) {
    if (list.count > 0) AddHeading(list, "Velto Effects");
    const auto menu = EffectMenu();
    for (std::size_t i = 0; i < menu.size(); ++i) {
      // ApplySlotChoice looks the index up in EffectMenu again, so the code counts menu entries
      // and not rows.
      AddRow(list, menu[i].name, kBuiltInEntryCode + static_cast<std::uint32_t>(i));
    }
  }
  if ((content & kListVst) != 0) AddDatabaseRows(list, false, "Vst Effects");
  if ((content & kListSends) != 0) {
    if (list.count > 0) AddHeading(list, "Aux Sends");
    const Project* project = CurrentProject();
    for (std::uint32_t group = 0; group < kMixerStripCount; ++group) {
      char text[kFormatCapacity];
      Format("Send to '%s'", text, project != nullptr ? project->mixer.names[kAuxSection][group] : "");
      AddRow(list, text, kAuxEntryCode + group);
    }
  }
}

std::int32_t ApplySlotChoice(std::int32_t section, std::int32_t strip, std::int32_t slot, std::uint32_t code) {
  Project* project = CurrentProject();
  const bool onTheDesk = section >= 0 && section < kMixerSectionCount && strip >= 0 && strip < kMixerStripCount &&
                         slot >= 0 && slot < kMixerSlotCount;
  if (project == nullptr || !onTheDesk) return 0;
  AudioPlugIn* current = MixerSlotPlugin(project, section, strip, slot);
  const std::uint32_t index = code & ~kKindMask;
  // Tested before the switch because this code has no kind byte. An already empty slot is cleared
  // and redrawn like any other.
  if (code == kNoPlugInCode) {
    ClosePlugInEditor();
    if (Failed(EditMixerSlots(project, section, strip, slot, kClearSlot))) return 0;  // a place outside the desk
    return Changed(true);
  }
  switch (code & kKindMask) {
    case kBuiltInEntryCode: {
      const auto menu = EffectMenu();
      if (index >= menu.size()) return 0;
      // Compared before the editor is closed, so choosing the same effect again leaves an open
      // editor alone.
      if (current != nullptr && current->type == menu[index].code) {
        ShowBriefMessage("Same PlugIn => No change");
        return 0;
      }
      // The editor keeps a pointer to the slot's instance, so it has to close before that instance
      // is replaced.
      ClosePlugInEditor();
      return Changed(SetMixerSlotPlugin(project, section, strip, slot, menu[index].code, nullptr) != nullptr);
    }
    case kVstEntryCode: {
      const PlugInEntry* entry = GetPlugInEntry(static_cast<std::int32_t>(index));
      // The list leaves instruments out, but a code can also be passed in directly, so they are
      // refused here too.
      if (entry == nullptr || IsInstrumentEntry(*entry)) return 0;
      if (SameVstName(current, *entry)) {
        ShowBriefMessage("Same PlugIn => No change");
        return 0;
      }
      ClosePlugInEditor();
      return Changed(SetMixerSlotPlugin(project, section, strip, slot, kVstEffectType, entry->name) != nullptr);
    }
    case kAuxEntryCode: {
      if (index >= kMixerStripCount) return 0;
      const std::uint32_t matrix = project->mixer.slots[section][strip][slot];
      // A send is stored as kSlotSendEntry plus the group, so one comparison covers both the kind
      // and the group.
      if (matrix == kSlotSendEntry + index) {
        ShowBriefMessage("Same Aux-Group => No change");
        return 0;
      }
      ClosePlugInEditor();
      return Changed(Succeeded(SetMixerSlotSend(project, section, strip, slot, static_cast<int>(index))));
    }
    default: return 0;
  }
}

std::int32_t ChooseSlotPlugIn(std::int32_t y, std::int32_t x, std::int32_t section, std::int32_t strip,
                              std::int32_t slot) {
  const std::int64_t code = RunList(y, x, "AmixPlugChooser", FillSlotPlugInChooser, SlotChooserContent(section));
  // Only a negative result means no choice; code 0 must go through, as it clears the slot.
  return code < 0 ? 0 : ApplySlotChoice(section, strip, slot, static_cast<std::uint32_t>(code));
}

void PlugInEditorsForMixingDesk(MixingDeskSeams& seams) {
  seams.chooseSlotPlugIn = ChooseSlotPlugIn;
  seams.openSlotEditor = OpenSlotEditor;
  seams.closePlugInEditor = ClosePlugInEditor;
  seams.instrumentOutputs = [](AudioPlugIn* instrument) { return InstrumentOutputCount(*instrument); };
}

}  // namespace velto
