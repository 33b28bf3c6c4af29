/*
 * Builds the list of synths, runs it as a pop-up and puts the picked one into a rack slot.
 * ChooseSynthSlotPlugIn fills a static vector through ListSynthChoices, the fill callback turns it
 * into chooser entries, and the answered position is looked up in the same vector, so both must
 * keep one order. ApplySynthChoice makes the change, closing the plug-in editor first and swapping
 * the instrument under a RenderHold.
 */
#include "plugins/synthrack/SynthChooser.h"

#include <cstring>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/synthrack/SynthRackSlot.h"
#include "plugins/vst/VstEffect.h"
#include "realtime/door/Holds.h"

namespace velto {
namespace {

constexpr std::int32_t kMostRows = 1024;

// Listing and applying share this test, so ApplySynthChoice also refuses an index whose entry is
// disabled or no synth.
bool IsSynthEntry(const PlugInEntry& entry) {
  return entry.type == kVstPlugInType && entry.enabled != 0 && (entry.flags & vst::effFlagsIsSynth) != 0;
}

// Static because the fill callback receives nothing but the chooser's list and has no other way to
// reach the rows.
std::vector<SynthChoice>& Rows() {
  static std::vector<SynthChoice> rows;
  return rows;
}

void FillSynthChooser(ChooserEntries& list) {
  for (const SynthChoice& row : Rows()) {
    ChooserEntry entry;
    std::strncpy(entry.text.data(), row.text, entry.text.size() - 1);
    if (row.kind == SynthChoice::Heading) {
      entry.kindMark = kTitleMark;
      entry.selectable = 0;
    }
    AddChooserEntry(list, entry);
  }
}

}  // namespace

std::int32_t ListSynthChoices(SynthChoice* rows, std::int32_t capacity) {
  std::int32_t n = 0;
  const auto add = [&](SynthChoice row) {
    // Rows past the capacity are dropped, so the answered count never exceeds it.
    if (n < capacity) rows[n++] = row;
  };
  add({SynthChoice::NoSynth, -1, "No Synth"});
  const char* group = nullptr;
  for (std::int32_t i = 0; i < PlugInEntryCount(); ++i) {
    const PlugInEntry* entry = GetPlugInEntry(i);
    if (entry == nullptr || !IsSynthEntry(*entry)) continue;
    // Compares with the previous synth's group alone: groups A, A, B, A give the headings A, B, A.
    if (group == nullptr || std::strcmp(group, entry->group) != 0) {
      add({SynthChoice::Heading, -1, entry->group[0] != '\0' ? entry->group : "Vst Synths"});
      group = entry->group;
    }
    add({SynthChoice::Instrument, i, entry->name});
  }
  return n;
}

std::int32_t ApplySynthChoice(int rackSlot, std::int32_t index) {
  Project* project = CurrentProject();
  if (project == nullptr || rackSlot < 0 || rackSlot >= kSynthRackSlotCount) return 0;
  if (index < 0) {
    ClosePlugInEditor();
    const RenderHold pause;
    SetSynthSlotPlugin(project, rackSlot, nullptr);
    InvalidateAll();
    return -1;
  }
  const PlugInEntry* entry = GetPlugInEntry(index);
  if (entry == nullptr || !IsSynthEntry(*entry)) return 0;
  char held[kFormatCapacity];
  SynthSlotName(project, rackSlot, held);
  if (SynthSlotPlugin(project, rackSlot) != nullptr && std::strcmp(held, entry->name) == 0) {
    BriefMessage("Same Synth => No change");
    return 0;
  }
  ClosePlugInEditor();
  char name[kPlugInEntryNameSize];
  std::memcpy(name, entry->name, sizeof name);
  bool made = false;
  {
    const RenderHold pause;
    made = SetSynthSlotPlugin(project, rackSlot, name) != nullptr;
  }
  InvalidateAll();
  return made ? -1 : 0;
}

std::int32_t ChooseSynthSlotPlugIn(std::int32_t y, std::int32_t x, int rackSlot) {
  std::vector<SynthChoice>& rows = Rows();
  rows.assign(kMostRows, SynthChoice{});
  rows.resize(static_cast<std::size_t>(ListSynthChoices(rows.data(), kMostRows)));
  if (y < 0 || x < 0) {
    y = MouseY('G');
    x = MouseX('G');
  }
  const std::int32_t chosen = ChooseWithFill(y, x, nullptr, 1, FillSynthChooser, 0, 0, nullptr);
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(rows.size())) return 0;
  const SynthChoice choice = rows[static_cast<std::size_t>(chosen)];
  // The choice was copied out above, so the rows can go before it is applied.
  rows.clear();
  if (choice.kind == SynthChoice::Heading) return 0;
  // "No Synth" becomes -1, which empties the slot.
  return ApplySynthChoice(rackSlot, choice.kind == SynthChoice::Instrument ? choice.entry : -1);
}

}  // namespace velto
