// ProgChooser: a VST plug-in's programs in a list that switches the plug-in
// to each program the user moves to, so every one can be heard at once.
#include <algorithm>
#include <array>

#include "controls/choosers/Chooser.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "plugins/editor/FxOptionsPanel.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstEffect.h"

namespace velto {
namespace {

constexpr std::int32_t kVisiblePrograms = 10;
// Room for what a plug-in may write for a program name (24 bytes by the
// interface, more by some).
constexpr std::int32_t kNameBuffer = 256;

vst::AEffect* EffectOfList(const ChooserEntries& entries) {
  return static_cast<vst::AEffect*>(static_cast<const Chooser&>(entries).user);
}

void FillProgChooser(ChooserEntries& entries) {
  vst::AEffect* effect = EffectOfList(entries);
  if (effect == nullptr) return;
  for (std::int32_t i = 0; i < effect->numPrograms; ++i) {
    std::array<char, kNameBuffer> name{};
    vst::Dispatch(effect, vst::effGetProgramNameIndexed, i, -1, name.data());
    name.back() = '\0';
    ChooserEntry entry;
    if (name[0] == '\0') {
      Format("Program %i", entry.text.data(), i + 1);
    } else {
      StrCopy(name.data(), entry.text.data(), kEntryTextCapacity - 1);
    }
    entry.value = i;
    AddChooserEntry(entries, entry);
  }
}

// Every row moved to and every choice sets the program at once.
std::int32_t FollowProgChooser(Frame& window) {
  if (CurrentEvent.kind == kChooser && (CurrentEvent.subKind == kChosenHot || CurrentEvent.subKind == kChosen)) {
    const auto* list = dynamic_cast<const Chooser*>(CurrentEvent.sender);
    vst::AEffect* effect = list != nullptr ? EffectOfList(*list) : nullptr;
    const auto program = static_cast<std::int32_t>(CurrentEvent.words[1]);
    if (effect != nullptr && program >= 0 && program < effect->numPrograms) {
      vst::Dispatch(effect, vst::effSetProgram, 0, program);
    }
    if (CurrentEvent.subKind == kChosenHot) return kHandled;
  }
  return CloseOnChoice(window);
}

}  // namespace

std::int32_t ChooseVstProgram(std::int32_t y, std::int32_t x, AudioPlugIn& instance) {
  vst::AEffect* effect = VstEffectOf(instance);
  if (effect == nullptr || effect->numPrograms < 1) return -1;
  char title[kFormatCapacity];
  StrCopy(EffectInstanceName(instance), title, kMaxTextLength);
  if (effect->numPrograms == 1) {
    char text[kFormatCapacity];
    Format("%s has only 1 program", text, title);
    ShowBriefMessage(text);
    return -1;
  }
  Chooser list;
  list.choiceMode = kChooseSlow;
  list.user = effect;
  SetupChooser(list, -kVisiblePrograms, -1, FillProgChooser, 0);
  const auto current = static_cast<std::int32_t>(vst::Dispatch(effect, vst::effGetProgram));
  const std::int32_t at = std::clamp(current, 0, effect->numPrograms - 1);
  SetChooserPosition(list, std::max(0, at - kVisiblePrograms / 2), at, false);
  RunChooserWindow(y, x, title, list, FollowProgChooser);
  const std::int32_t chosen = list.choice;
  if (chosen < 0 || chosen >= effect->numPrograms) return -1;
  vst::Dispatch(effect, vst::effSetProgram, 0, chosen);
  return chosen;
}

}  // namespace velto
