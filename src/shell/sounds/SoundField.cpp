#include <algorithm>
#include <climits>

#include "controls/ControlBasics.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "gui/skin/SkinResources.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

// The field's own words: the list flags, the name context, the mode and
// the value the field edits (its `variable`). In id mode the value is the
// sound's id; in index mode, while the field has the focus, a position in
// the sound list, so that '+', '-', the wheel, typing and the pull-down move
// through the sorted list.
enum Word : std::size_t { kFlags, kContext, kMode, kValue };
inline constexpr std::int32_t kIdMode = 0;
inline constexpr std::int32_t kIndexMode = 1;

// The caller's variable: the field keeps its address where list kinds keep
// their texts (a sound field has no list of texts).
PlayerId* CallerSound(const Updater& field) { return static_cast<PlayerId*>(const_cast<void*>(field.listTexts)); }

void EnterIdMode(Updater& field) {
  field.kindData[kValue] = static_cast<std::int32_t>(*CallerSound(field));
  field.kindData[kMode] = kIdMode;
  field.minimum = INT32_MIN;
  field.maximum = INT32_MAX;
}

void EnterIndexMode(Updater& field) {
  const std::int32_t count = static_cast<std::int32_t>(CurrentSoundList().size());
  field.kindData[kValue] = std::max(SoundListPosition(*CallerSound(field)), 0);
  field.kindData[kMode] = kIndexMode;
  field.minimum = 0;
  field.maximum = std::max(count - 1, 0);
}

bool Previewable(PlayerId sound) {
  const std::uint32_t kind = PlayerKindOf(sound);
  return kind <= kSynthRackKind && kind != kMixerKind;
}

// Keys typed while the preview played would act on the dialog afterwards.
void FlushSoundFieldKeys() {
  ForEachQueuedEvent([](InputEvent& entry) {
    if (entry.kind == kKeyDown) entry.kind = 0;
    return true;
  });
}

void Redraw(Updater& field) {
  if (field.IsShown()) DrawUpdaterValue(field, false);
}

}  // namespace

Updater& InitSoundField(Updater& field, const char* label, PlayerId* sound, std::uint32_t flags, FourCC context) {
  InitLongField(field, label, &field.kindData[kValue], 0, INT32_MAX);
  field.listTexts = sound;
  field.kindData[kFlags] = static_cast<std::int32_t>(flags);
  field.kindData[kContext] = static_cast<std::int32_t>(context);
  EnterIdMode(field);
  field.pullDown = 1;
  field.leftIconColumn = 255;
  field.iconCount = 2;
  field.valueWidth = static_cast<std::int16_t>(18 * CharWidth(kLargeFont, 'a'));
  field.displayCallback = SoundFieldText;
  field.editCallback = HandleSoundFieldEvent;
  field.setCallback = SetSoundFieldValue;
  return field;
}

PlayerId SoundFieldId(const Updater& field) {
  const std::int32_t value = GetUpdaterValue(field);
  if (field.kindData[kMode] != kIndexMode) return static_cast<PlayerId>(value);
  const auto list = CurrentSoundList();
  return value >= 0 && static_cast<std::size_t>(value) < list.size() ? list[static_cast<std::size_t>(value)]
                                                                     : NoPlayerId;
}

IconPicture* SoundKindIcon(PlayerId sound) {
  switch (PlayerKindOf(sound)) {
    case kMidiPlayerKind: return SkinIconPicture(kIconMidiPlayer);
    case kPatchKind: return SkinIconPicture(kIconPatchPlayer);
    case kProgramKind: return SkinIconPicture(kIconMultiPlayer);
    case kMixerKind: return SkinIconPicture(kIconAudioMixPlayer);
    case kSynthRackKind: return SkinIconPicture(kIconSynthPlayer);
    default: return nullptr;
  }
}

void SoundFieldText(Updater& field, ChooserEntry& entry) {
  const PlayerId sound = SoundFieldId(field);
  if (PlayerKindOf(sound) <= kSynthRackKind) {
    entry.mainIcon = SoundKindIcon(sound);
    if (Previewable(sound)) entry.rightIcons[0] = SkinIconPicture(kIconSpeaker);
    entry.rightIcons[1] = SkinIconPicture(kIconDisk2);
  }
  PlayerName(sound, entry.text.data(), static_cast<FourCC>(field.kindData[kContext]));
}

bool HandleSoundFieldEvent(Updater& field) {
  if (CurrentEvent.kind == kFocus) {
    if (CurrentEvent.subKind != 0) {
      BuildSoundList(static_cast<std::uint32_t>(field.kindData[kFlags]));
      EnterIndexMode(field);
    } else {
      EnterIdMode(field);
    }
    return false;
  }
  if (IsKey(kKeyTab) != 0 || IsUpdaterIconClick(field, 0)) {
    PreviewPlayer(SoundFieldId(field));
    FlushSoundFieldKeys();
    WaitMouseReleased();
    return true;
  }
  if (IsUpdaterIconClick(field, 1)) {
    if (ChooseSoundFromDisk(CallerSound(field))) {
      BuildSoundList(static_cast<std::uint32_t>(field.kindData[kFlags]));
      EnterIndexMode(field);
      SetFocus(field, true);
      Redraw(field);
    }
    return true;
  }
  return false;
}

void SetSoundFieldValue(Updater& field, std::int32_t value) {
  PlayerId* sound = CallerSound(field);
  if (field.kindData[kMode] != kIndexMode) {
    *sound = static_cast<PlayerId>(value);
    field.kindData[kValue] = value;
    return;
  }
  const auto list = CurrentSoundList();
  if (list.empty()) return;
  const std::int32_t index = std::clamp(value, 0, static_cast<std::int32_t>(list.size()) - 1);
  *sound = list[static_cast<std::size_t>(index)];
  field.kindData[kValue] = index;
}

}  // namespace velto
