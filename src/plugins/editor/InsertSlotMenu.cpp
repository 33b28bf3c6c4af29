/*
 * Leads the user through pop-ups that each narrow the choice: a strip, one of its slots, then an
 * action for a slot that holds a plug-in, or the effect list for one that does not. ChooseStrip
 * and ChooseSlot return plain numbers, which OpenInsertSlotMenu checks before ActOnSlot uses them.
 * The project is fetched again after a pop-up has run instead of keeping the earlier pointer.
 */
#include "plugins/editor/InsertSlotMenu.h"

#include <array>
#include <string>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "kernel/text/Format.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "plugins/editor/PlugInChoosers.h"
#include "plugins/editor/PlugInEditor.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// A menu of its own, not the desk's code: the desk opens without asking
// (a new project opens it), and this menu waits for the user.
constexpr std::array<const char*, kMixerSectionCount> kSectionNames{"Channels", "Aux-Groups", "Outputs"};

// The project's plug-in slot that an insert slot holds, or -1.
std::int32_t PlugInSlotOf(const Project& project, std::int32_t section, std::int32_t strip, std::int32_t slot) {
  const std::uint32_t entry = project.mixer.slots[section][strip][slot];
  // The top byte tells what the entry is, so an empty slot or an aux send gives -1 here. The index
  // is checked before it is used, and an entry whose project slot is empty also gives -1.
  if ((entry & 0xFF000000u) != kSlotPlugInEntry) return -1;
  const std::uint32_t index = PlayerIndexOf(entry);
  return index < kPlugInSlotCount && project.slots.plugIns[index] != nullptr ? static_cast<std::int32_t>(index) : -1;
}

// -1, or the chosen strip as section * strips + strip.
std::int32_t ChooseStrip(const Project& project) {
  std::vector<std::string> rows;
  for (std::int32_t section = 0; section < kMixerSectionCount; ++section) {
    rows.emplace_back("#");
    for (std::int32_t strip = 0; strip < kMixerStripCount; ++strip) {
      std::int32_t used = 0;
      for (std::int32_t slot = 0; slot < kMixerSlotCount; ++slot) used += project.mixer.slots[section][strip][slot] != 0;
      char text[kFormatCapacity];
      Format("%s : %s  (%i)", text, kSectionNames[static_cast<std::size_t>(section)],
             project.mixer.names[section][strip], used);
      rows.emplace_back(text);
    }
  }
  rows.front() = "";  // no separator above the first section
  // The row pointers are taken only now that `rows` has stopped growing, because growth could move
  // the strings. Starting at 1 drops the first separator, so row 0 is the first strip, as
  // StripMenuRow counts.
  std::vector<const char*> texts;
  for (std::size_t i = 1; i < rows.size(); ++i) texts.push_back(rows[i].c_str());
  const std::int32_t row = ChooseFromListV(-1, -1, "Insert Effects", texts);
  // Turns the row back into a strip by asking StripMenuRow for each one. Separator rows and a
  // negative row match no strip and give -1.
  for (std::int32_t section = 0; section < kMixerSectionCount; ++section) {
    for (std::int32_t strip = 0; strip < kMixerStripCount; ++strip) {
      if (StripMenuRow(section, strip) == row) return section * kMixerStripCount + strip;
    }
  }
  return -1;
}

// The row number is the slot number, counted from 0, while the text counts from 1. The strings sit
// in a fixed array, so the pointers in `texts` stay valid while the list is open.
std::int32_t ChooseSlot(const Project& project, std::int32_t section, std::int32_t strip) {
  std::array<std::string, kMixerSlotCount> rows;
  std::vector<const char*> texts;
  for (std::int32_t slot = 0; slot < kMixerSlotCount; ++slot) {
    char name[kFormatCapacity];
    MixerSlotName(&project, section, strip, slot, name);
    char text[kFormatCapacity];
    Format("Slot %i : %s", text, slot + 1, name[0] != '\0' ? name : "-");
    rows[static_cast<std::size_t>(slot)] = text;
    texts.push_back(rows[static_cast<std::size_t>(slot)].c_str());
  }
  char title[kFormatCapacity];
  Format("%s : %s", title, kSectionNames[static_cast<std::size_t>(section)], project.mixer.names[section][strip]);
  return ChooseFromListV(-1, -1, title, texts);
}

void ActOnSlot(std::int32_t section, std::int32_t strip, std::int32_t slot) {
  const PlayerId destination = MixerPlayerId(section, strip, slot);
  Project* project = CurrentProject();
  std::int32_t plugInSlot = PlugInSlotOf(*project, section, strip, slot);
  // A slot without a plug-in skips the action menu and goes straight to the effect list. The
  // labels below must keep the order of kEditRow, kGenericEditRow and kChangeRow.
  std::int32_t action = kChangeRow;
  if (plugInSlot >= 0) action = ChooseFromListAtMouse(nullptr, {"Edit", "Generic Editor", "Change Effect"});
  if (action == kChangeRow) {
    if (ChooseSlotPlugIn(-1, -1, section, strip, slot) == 0) return;
    // The change may have put the plug-in into another project slot, so both are looked up again.
    // A chosen send or "No Effect" has no plug-in to edit and ends here; a new effect goes on to
    // its editor.
    project = CurrentProject();
    if (project == nullptr || (plugInSlot = PlugInSlotOf(*project, section, strip, slot)) < 0) return;
    action = kEditRow;
  }
  if (action == kEditRow || action == kGenericEditRow) OpenSlotEditor(plugInSlot, destination, action == kGenericEditRow);
}

void InsertEffectsAction(FourCC) { OpenInsertSlotMenu(); }

}  // namespace

std::int32_t StripMenuRow(std::int32_t section, std::int32_t strip) {
  // Each section after the first starts with a separator row.
  return section * (kMixerStripCount + 1) + strip;
}

void OpenInsertSlotMenu() {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  const std::int32_t chosen = ChooseStrip(*project);
  if (chosen < 0) return;
  // Undoes the packing of ChooseStrip, section * kMixerStripCount + strip.
  const std::int32_t section = chosen / kMixerStripCount;
  const std::int32_t strip = chosen % kMixerStripCount;
  const std::int32_t slot = ChooseSlot(*CurrentProject(), section, strip);
  if (slot < 0 || slot >= kMixerSlotCount) return;
  ActOnSlot(section, strip, slot);
}

void InstallPlugInEditorActions() { SetUserFuncAction(kInsertEffectsCode, InsertEffectsAction); }

}  // namespace velto
