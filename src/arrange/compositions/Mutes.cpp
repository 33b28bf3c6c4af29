/*
 * Holds mutes and solos as counts rather than flags, so that overlapping ones can be taken back
 * one at a time. Soloing a track raises the mute counts of all the others, and unsoloing lowers
 * them again. A mute group keeps one bit per track, written from the mute counts and turned back
 * into counts of 0 or 1 on recall. Part mutes mostly pass through one helper that marks a part
 * changed only when it turns audible or silent.
 */
#include "arrange/compositions/Mutes.h"

#include <algorithm>
#include <array>

#include "arrange/base/ArrangeRedraw.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "realtime/door/Recording.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// Entry i pairs with entry i of kMuteGroupSlots, so both tables must keep the same order: the
// ninth code leads to slot 8, the tenth to slot 16.
constexpr std::array<FourCC, 12> kMuteGroupCodes = {
    kMuteGroup1Code, kMuteGroup2Code, kMuteGroup3Code, kMuteGroup4Code, kMuteGroup5Code, kMuteGroup6Code,
    kMuteGroup7Code, kMuteGroup8Code, kMuteGroup9Code, kMuteGroup10Code, kMuteGroup11Code, kMuteGroup12Code};
// Groups 10 to 12 lie in slots 16 to 18: stored projects hold them there.
constexpr std::array<int, 12> kMuteGroupSlots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18};

// Applied to mute-group slots as well as to tracks.
int Limited(int value) { return std::clamp(value, 0, kTrackCount - 1); }

// Track 10 is bit 0x20 of byte 1: 10 / 8 picks the byte, and 0x80 is shifted right by 10 % 8 = 2.
std::uint8_t TrackBit(int track) { return static_cast<std::uint8_t>(0x80 >> (track % 8)); }

// While recording with RecordTrackMutes, a mute move becomes a Track Mute
// event at the engine's tick count, so that it plays back.
void RecordTrackMute(int track, int value) {
  if (!EngineIsRecording() || RecordTrackMutes == 0) return;
  EngineRecordUserEvent(0, kTrackMuteEvent,
                        MidiWord(static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(value), 0), 0);
}

// The current composition for the part commands that leave loops alone.
Composition* MutedSong() {
  Composition* composition = CurrentComposition();
  return composition != nullptr && composition->type != kLoopComposition ? composition : nullptr;
}

// Going from 0 to 1 or from 3 to 0 marks the part; going from 1 to 2 does not, since it was silent
// already.
void SetMuteCountMarking(Part* part, int count) {
  const bool wasAudible = PartMuteCount(part) == 0;
  SetPartMuteCount(part, count);
  if (wasAudible != (count == 0)) MarkPartChanged(part);
}

}  // namespace

std::span<const FourCC> MuteGroupCommandCodes() { return kMuteGroupCodes; }

int MuteGroupSlotOf(FourCC code) {
  for (std::size_t i = 0; i < kMuteGroupCodes.size(); ++i) {
    if (kMuteGroupCodes[i] == code) return kMuteGroupSlots[i];
  }
  return -1;
}

void ToggleTrackMutes(Composition* composition, int first, int last) {
  if (composition == nullptr) return;
  for (int track = Limited(first); track <= Limited(last); ++track) {
    const int count = TrackMuteCount(composition, track);
    const bool muting = count <= 0;
    // The count can stand above 1 because solos of other tracks add to it. A toggle takes off just
    // one, so 3 becomes 2 and the track stays muted, while 0 becomes 1.
    SetTrackMuteCount(composition, track, muting ? count + 1 : std::max(count - 1, 0));
    RecordTrackMute(track, muting ? 255 : 0);
    RequestLaneHeaderRedraw(track);
  }
}

// Unlike the commands around it, this needs a composition that is not null; slot and track are
// held to their range.
bool MuteGroupHasTrack(const Composition* composition, int slot, int track) {
  return (composition->muteGroups[Limited(slot)][Limited(track) / 8] & TrackBit(Limited(track))) != 0;
}

void ToggleTrackSolos(Composition* composition, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kTrackCount - 1);
  for (int i = first; i <= last; ++i) {
    if (composition->trackPlayers[i] == NoPlayerId) continue;
    const int solo = TrackSoloCount(composition, i);
    const bool soloing = solo <= 0;
    SetTrackSoloCount(composition, i, soloing ? solo + 1 : std::max(solo - 1, 0));
    // Soloing tracks 0 and 1 from all zeros leaves both with mute count 1 and the rest with 2.
    // Unsoloing track 0 then brings track 1 to 0 and the rest to 1, so the solo of track 1 still
    // stands.
    for (int j = 0; j < kTrackCount; ++j) {
      if (j == i) continue;
      const int count = TrackMuteCount(composition, j);
      SetTrackMuteCount(composition, j, soloing ? count + 1 : std::max(count - 1, 0));
    }
  }
}

void StoreOrRecallMuteGroup(FourCC mode, Composition* composition, int slot) {
  if (composition == nullptr) return;
  std::uint8_t* group = composition->muteGroups[Limited(slot)];
  if (mode == kStoreMuteGroup) {
    for (int track = 0; track < kTrackCount; ++track) {
      std::uint8_t& byte = group[track / 8];
      byte = static_cast<std::uint8_t>(TrackMuteCount(composition, track) > 0 ? byte | TrackBit(track)
                                                                              : byte & ~TrackBit(track));
    }
    return;
  }
  if (mode != kRecallMuteGroup) return;
  // Tracks above the highest one keep their counts, although storing covers every track.
  const int highest = HighestTrack(composition);
  for (int track = 0; track <= highest; ++track) {
    const bool muted = (group[track / 8] & TrackBit(track)) != 0;
    SetTrackMuteCount(composition, track, muted ? 1 : 0);
    // The recalled mutes replace the counts that solos had raised. A solo count left standing
    // would make the next solo toggle lower mutes it no longer accounts for.
    SetTrackSoloCount(composition, track, 0);
    RecordTrackMute(track, muted ? TrackBit(track) : 0);
    RequestLaneRedraw(track);
  }
}

void SetPartMute(Part* part, bool flag) {
  if (part == nullptr) return;
  if (!flag) {
    SetMuteCountMarking(part, 0);
    return;
  }
  // Setting adds one mute and stops at 127, whereas clearing above drops the whole count to 0 at
  // once.
  SetMuteCountMarking(part, std::min(PartMuteCount(part) + 1, 127));
}

// Selected parts become fully audible and each of the others gains a mute. Doing it twice puts the
// others at 2 or more, so UnsoloSelectedParts has to run as often to bring them back.
void SoloSelectedParts() {
  Composition* composition = MutedSong();
  if (composition == nullptr) return;
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) SetPartMute(part, !part->IsSelected());
}

void UnsoloSelectedParts() {
  Composition* composition = MutedSong();
  if (composition == nullptr) return;
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    // Takes one mute off the unselected parts only, so it reverses a solo as long as the selection
    // is the same. Parts at 0 are skipped and never go negative.
    if (part->IsSelected() || PartMuteCount(part) <= 0) continue;
    SetMuteCountMarking(part, PartMuteCount(part) - 1);
  }
}

void ClearAllPartMutes() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  // The initial part is reset directly, without being marked changed. Loops are included here, as
  // the composition does not come from MutedSong.
  SetPartMuteCount(&composition->initialPart, 0);
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) SetPartMute(part, false);
}

void MuteSelectedParts(int how) {
  Composition* composition = MutedSong();
  if (composition == nullptr) return;
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (!part->IsSelected()) continue;
    if (how == 'I') {
      // Inverting always crosses between audible and muted, so the part is marked without a test.
      // A count of 3 goes straight to 0, not to 2.
      SetPartMuteCount(part, PartMuteCount(part) == 0 ? 1 : 0);
      MarkPartChanged(part);
    } else {
      SetPartMute(part, how == -1);
    }
  }
}

}  // namespace velto
