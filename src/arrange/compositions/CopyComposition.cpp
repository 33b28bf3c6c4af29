/*
 * Copies a composition's settings and parts into another, new or existing, and can then make the
 * copy current. CopyComposition settles the source, the target and the options, while
 * CopyCompositionInto checks the target and does the work. The two option variables carry the
 * choices between them, so a direct call to CopyCompositionInto works with whatever they last
 * held.
 */
#include "arrange/compositions/CopyComposition.h"

#include <algorithm>
#include <cstring>

#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/parts/PartCopies.h"
#include "controls/updaters/FramedUpdate.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/door/Transport.h"
#include "shell/UserFunctions.h"

namespace velto {

std::int16_t CopyWhatYouHear = 0;
std::int16_t SelectCopyAtOnce = -1;

namespace {

constexpr int kNameLength = 15;

// The Copy dialog: a new composition of the source's kind, or null.
Composition* AskForCopyTarget(const Composition& source) {
  char name[256] = {};
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "New name", name, kNameLength);
  // Both switches edit the global options themselves, so the next dialog opens with the values as
  // they then stand.
  InitWordSwitchField(*AddUpdater(dialog), "Copy WYHIWYG", &CopyWhatYouHear);
  InitWordSwitchField(*AddUpdater(dialog), "Select immediately", &SelectCopyAtOnce);
  RunFramedUpdate(dialog, -1, -1, CurrentUserFuncTitle(false));
  if (dialog.resultByte != kFramedUpdateOk) return nullptr;
  return NewComposition(CurrentProject(), source.type, name);
}

// Everything but the name, the header offset, the header's mute and the parts.
void CopySettings(const Composition& source, Composition& target) {
  target.type = source.type;
  target.beatsPerBar = source.beatsPerBar;
  target.cycle = source.cycle;
  target.lastSetPosition = source.lastSetPosition;
  target.lastStopPosition = source.lastStopPosition;
  std::copy(std::begin(source.cues), std::end(source.cues), std::begin(target.cues));
  EngineSetCycle(&target, source.leftLocator, source.rightLocator);
  std::copy(std::begin(source.trackPlayers), std::end(source.trackPlayers), std::begin(target.trackPlayers));
  for (int track = 0; track < kTrackCount; ++track) {
    SetTrackMuteCount(&target, track, TrackMuteCount(&source, track));
    SetTrackSoloCount(&target, track, TrackSoloCount(&source, track));
  }
  // muteGroups must stay an array of plain data inside the composition; for a pointer, sizeof
  // would cover the pointer alone and both compositions would share the groups.
  std::memcpy(target.muteGroups, source.muteGroups, sizeof target.muteGroups);
  CopySequence(&source.initialEvents, &target.initialEvents, nullptr);
}

bool Heard(const Composition& composition, const Part* part) {
  return !IsTrackMuted(&composition, part->track) && !IsPartMuted(part);
}

void CopyCompositionParts(const Composition& source, Composition& target, bool onlyHeard) {
  Part* last = nullptr;
  Ticks origin = 0;
  for (const Part* part = source.parts; part != nullptr; part = part->Next()) {
    if (onlyHeard && !Heard(source, part)) continue;
    Part* copy = NewPartCopy(part);
    // A failed copy ends the loop, and the parts inserted so far stay in the target.
    if (copy == nullptr) return;
    // The first heard part sets the origin for all later ones: heard parts at 1920 and 2880 land
    // at 0 and 960. This relies on the list being in order of start. A full copy keeps the origin
    // at 0.
    if (last == nullptr && onlyHeard) origin = part->start;
    ShiftPart(copy, -origin);
    // Passing the previous copy places each part after it, so the target keeps the source's order.
    InsertPart(&target, copy, last);
    last = copy;
  }
}

}  // namespace

void ResetCopyCompositionOptions() {
  CopyWhatYouHear = 0;
  SelectCopyAtOnce = -1;
}

void CopyComposition(Composition* source, Composition* target) {
  if (source == nullptr) source = CurrentComposition();
  if (source == nullptr) return;
  if (target == nullptr) {
    target = AskForCopyTarget(*source);
    if (target == nullptr) return;
  } else {
    // A given target gets a full copy without a switch. This writes the shared options, so the
    // next Copy dialog also opens with both off.
    CopyWhatYouHear = 0;
    SelectCopyAtOnce = 0;
  }
  CopyCompositionInto(source, target);
}

void CopyCompositionInto(Composition* source, Composition* target) {
  if (source == nullptr || target == nullptr) return;
  // Refused before anything is cleared, since clearing the target would otherwise destroy the
  // source.
  if (target == source) {
    BriefMessage("Please, don't select the same composition");
    return;
  }
  // Only parts count here: a target without any has its settings replaced without a question.
  if (target->parts != nullptr) {
    Question_yn("Overwrite %s ?", target->name);
    if (AnswerKey() != kYesKey) {
      BriefMessage("Copy aborted");
      return;
    }
    ClearComposition(target);
  }
  CopySettings(*source, *target);
  CopyCompositionParts(*source, *target, CopyWhatYouHear != 0);
  if (SelectCopyAtOnce != 0) {
    // Comes after the parts are in place, so that the engine is never switched to a half-filled
    // copy.
    MakeCompositionCurrent(target);
    WaitCompositionSwitch();
  }
}

}  // namespace velto
