/*
 * Fills and runs a modal list of sounds that gives the caller's variable its new id. ChooseSound
 * records the call in Choice before SetupChooser, because FillSoundChooser and the event handler
 * read it from there. While the window is open, a click on a speaker may already write to the
 * caller's variable, so a dismissed window or a chosen separator puts the starting id back. The
 * row for a disk file hands over to ChooseSoundFromDisk.
 */
#include <algorithm>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Text.h"
#include "realtime/door/Transport.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

constexpr std::int32_t kFromDiskRow = 0;

// The running Choose-A-Sound window's call (one runs at a time: it is modal).
struct SoundChoice {
  PlayerId* sound = nullptr;
  PlayerId start = NoPlayerId;
  std::uint32_t flags = 0;
  FourCC context = 0;
  Chooser* list = nullptr;
};
SoundChoice Choice;

void AddSeparator(ChooserEntries& list) {
  ChooserEntry separator;
  separator.kindMark = kSeparatorMark;
  AddChooserEntry(list, separator);
}

void FillSoundChooser(ChooserEntries& list) {
  const auto sounds = BuildSoundList(Choice.flags);
  ChooserEntry disk;
  disk.mainIcon = SkinIconPicture(kIconDisk2);
  StrCopy("Choose-A-Sound from disk ...", disk.text.data(), kEntryTextCapacity - 1);
  disk.value = -1;
  AddChooserEntry(list, disk);
  AddSeparator(list);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const PlayerId sound = sounds[i];
    // The sounds come sorted by kind, so a change of kind starts a new group: patch, patch,
    // program gives one separator, before the program. The first sound already has the separator
    // added above.
    if (i > 0 && PlayerKindOf(sound) != PlayerKindOf(sounds[i - 1])) AddSeparator(list);
    ChooserEntry row;
    row.mainIcon = SoundKindIcon(sound);
    if (PlayerKindOf(sound) <= kSynthRackKind && PlayerKindOf(sound) != kMixerKind) {
      row.rightIcons[0] = SkinIconPicture(kIconSpeaker);
    }
    PlayerName(sound, row.text.data(), Choice.context);
    row.value = static_cast<std::int32_t>(sound);
    AddChooserEntry(list, row);
  }
}

bool AnyModifier() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

bool AuditionInTarget(PlayerId target) {
  return SoundPreviewMode == kPreviewInTarget ||
         (SoundPreviewMode == kAutoPreview && EngineIsPlaying() && target != NoPlayerId);
}

// A click on a row's speaker: the sound is heard, either as a preview note
// or put into the target for a moment (a second click on the same row gives
// the target its own sound back).
void Audition(std::int32_t row) {
  ChooserEntry entry;
  if (!GetChooserEntry(*Choice.list, row, entry)) return;
  const auto sound = static_cast<PlayerId>(entry.value);
  // The starting id is tested, not the current one: with auto preview, a target that began as
  // NoPlayerId goes on getting preview notes after the first audition has written a sound into it.
  if (AuditionInTarget(Choice.start)) {
    *Choice.sound = sound != *Choice.sound ? sound : Choice.start;
    return;
  }
  *Choice.sound = sound;
  PreviewPlayer(sound);
}

std::int32_t HandleSoundChooserEvent(Frame& window) {
  if (IsChooseEvent(kIconColumnClick1, 0) != 0) {
    if (AnyModifier() || (CurrentEvent.kind != kKeyDown && IsRightButtonDown() != 0)) {
      ChoosePreviewMode();
    } else {
      Audition(static_cast<std::int32_t>(CurrentEvent.words[1]));
    }
    return kHandled;
  }
  return CloseOnChoice(window);
}

}  // namespace

bool ChooseSound(std::int32_t y, std::int32_t x, const char* title, PlayerId* sound, std::uint32_t flags,
                 FourCC context) {
  Chooser list;
  list.choiceMode = kChooseFast;
  list.fontSize = 1;
  list.mainIconColumn = 255;
  list.rightIconColumns = 1;
  list.framed = 0;
  Choice = {sound, *sound, flags, context, &list};
  SetupChooser(list, -1, -1, FillSoundChooser, 0);
  const std::int32_t chosen =
      RunChooserWindow(y, x, title != nullptr ? title : "Players", list, HandleSoundChooserEvent);
  // Read before the reset below, which clears it together with the pointers to the local list and
  // the caller's variable.
  const PlayerId start = Choice.start;
  Choice = {};
  if (chosen < 0) {
    *sound = start;  // an audition in the target may have changed it
    return false;
  }
  // The disk row is known by its position, so it must stay the first row FillSoundChooser adds.
  if (chosen == kFromDiskRow) return ChooseSoundFromDisk(sound);
  ChooserEntry entry;
  if (!GetChooserEntry(list, chosen, entry) || entry.kindMark == kSeparatorMark) {
    *sound = start;
    return false;
  }
  *sound = static_cast<PlayerId>(entry.value);
  return true;
}

std::int32_t ChoosePreviewMode() {
  // The texts follow the order of the preview constants, since the index is stored as the mode:
  // the third, index 2, is kAutoPreview.
  const std::int32_t chosen =
      ChooseFromList(nullptr, {"Just preview the sound", "Preview the sound in its target", "Auto preview"});
  if (chosen >= 0) SoundPreviewMode = chosen;
  return chosen;
}

}  // namespace velto
