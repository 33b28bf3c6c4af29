/*
 * Creates, links, renames, resizes and deletes waves, and answers questions about their frames,
 * locators, levels and positions. A new wave is an object-memory block whose header is reset,
 * whose sample size is taken from the block and which is then sorted by name into its project's
 * list. The owner pointer tells whether a wave is in a list, so linking and unlinking keep the two
 * in step. Patches point at waves, which is why deleting, renaming and moving a wave also visit
 * the project's patches. List changes advance one shared stamp that lets views notice stale
 * tables.
 */
#include "model/objects/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/WaveUndo.h"

namespace velto {
namespace {

int CompareByName(const Wave* a, const Wave* b) { return CompareObjectNames(a->name, b->name); }

void ReportNoRoom(const char* name) {
  if (name == nullptr) {
    ReportOutOfMemory();
    return;
  }
  char text[kFormatCapacity];
  Format("Not enough memory for '%s'", text, name);
  ShowMessage(text);
}

// The patches of the project that play the wave, in slot order.
template <class Action>
void ForPatchesOf(Project& project, const Wave* wave, Action action) {
  // This walks the slot table, not the linked patch list, because RenameWave unlinks and relinks
  // patches from inside the action. Empty slots are null.
  for (Patch* patch : project.slots.patches) {
    if (patch != nullptr && patch->wave == wave) action(patch);
  }
}

// A wave made of a block the object memory gave, its samples `samplesPad`
// bytes behind the header; null (and, with `tell`, the user told) without
// one or when it has no room for samples.
Wave* MadeWave(void* block, Project* project, const char* name, std::uint8_t samplesPad = 0, bool tell = true) {
  auto* wave = static_cast<Wave*>(block);
  // A block no bigger than header and pad would give a wave without a single sample byte, so it is
  // freed and treated like a failed allocation.
  if (wave != nullptr && ObjectSize(wave) <= sizeof(Wave) + samplesPad) {
    FreeModelObject(wave);
    wave = nullptr;
  }
  if (wave == nullptr) {
    if (tell) ReportNoRoom(name);
    return nullptr;
  }
  InitWave(wave);
  // This must follow InitWave, which resets the whole header including the pad. BytesBeforeSamples
  // below already depends on it.
  wave->samplesPad = samplesPad;
  // The size comes from the block received, not from the request, so a caller asking for the
  // largest free block learns here how much it got. It is capped at what the 32-bit field can
  // hold.
  wave->dataSize = static_cast<std::int32_t>(
      std::min<std::uint64_t>(ObjectSize(wave) - static_cast<std::uint64_t>(wave->BytesBeforeSamples()), INT32_MAX));
  // Without a name the wave stays unlinked even when a project is given, and the caller has to
  // name and link it.
  if (name != nullptr) {
    SetObjectName(wave->name, name);
    if (project != nullptr) LinkWave(project, wave);
  }
  return wave;
}

}  // namespace

namespace {

std::int64_t WaveObjectSize(std::int32_t dataSize) {
  // Negative sizes other than kWholeFreeBlock count as 0.
  return dataSize == kWholeFreeBlock ? kLargestBlock : static_cast<std::int64_t>(sizeof(Wave)) + std::max(dataSize, 0);
}

}  // namespace

Wave* NewWave(Project* project, const char* name, std::int32_t dataSize) {
  return MadeWave(TheObjectMemory().NewObject(kWaveCode, WaveObjectSize(dataSize)), project, name);
}

Wave* NewWaveUntold(Project* project, const char* name, std::int32_t dataSize) {
  return MadeWave(TheObjectMemory().NewObject(kWaveCode, WaveObjectSize(dataSize)), project, name, 0, false);
}

// The header's alignment alone would leave the samples up to 7 bytes off
// the file's place in a page (4 behind a 44-byte WAVE header); the pad takes
// up that rest, in whole 16-bit samples.
Wave* NewWaveForFileData(Project* project, const char* name, std::int32_t dataSize, std::int64_t fileDataStart) {
  constexpr std::int64_t kPage = 4096;
  constexpr std::int64_t kHeaderAlignment = alignof(Wave);
  // An odd start (a broken file) is met a byte early: a sample stays aligned.
  const std::int64_t samplesOffset = (fileDataStart % kPage + kPage) % kPage & ~std::int64_t{1};
  // For data starting at byte 44 with 8-byte alignment, the pad is 44 % 8 = 4.
  const auto samplesPad = static_cast<std::uint8_t>(samplesOffset % kHeaderAlignment);
  const std::int64_t headerBytes = static_cast<std::int64_t>(sizeof(Wave)) + samplesPad;
  const std::int64_t size = headerBytes + std::max(dataSize, 0);
  // The block is placed so that header plus pad end exactly at the wanted page offset. Adding
  // kPage before the second remainder keeps the result in 0..4095 although the difference is
  // usually negative.
  const auto headerOffset = static_cast<std::uint32_t>(((samplesOffset - headerBytes) % kPage + kPage) % kPage);
  return MadeWave(TheObjectMemory().NewObjectAtPageOffset(kWaveCode, size, headerOffset), project, name, samplesPad);
}

void InitWave(Wave* wave) {
  *wave = Wave{};
  wave->tag = kWaveCode;
  wave->sampleRate = 44100;
  wave->channels = 1;
  wave->bitsPerSample = 16;
  // A zeroed locator would count as set at frame 0, so each slot needs its frame put to -1.
  ClearWaveLocators(wave);
}

void LinkWave(Project* project, Wave* wave) {
  // The name is settled before the insertion, since the list is sorted by it.
  FixObjectName(wave->name);
  ObjectListInsert<Wave>(&project->waves, wave, nullptr, CompareByName);
  wave->owner = project;
  StampWaveListChange();
}

void UnlinkWave(Wave* wave) {
  Project* project = wave->owner;
  // A wave without an owner is in no list, so a second unlink does nothing and leaves the stamp
  // alone.
  if (project == nullptr) return;
  ObjectListRemove(&project->waves, wave);
  wave->owner = nullptr;
  StampWaveListChange();
}

namespace {
std::uint64_t& WaveListStampValue() {
  static std::uint64_t stamp = 0;
  // One counter serves the lists of all projects, so a change in one project also makes views of
  // another look again.
  return stamp;
}
}  // namespace

std::uint64_t WaveListStamp() { return WaveListStampValue(); }
void StampWaveListChange() { ++WaveListStampValue(); }

void DeleteWave(Wave* wave) {
  ForgetWaveUndoOf(wave);
  if (Project* project = wave->owner) {
    bool quiet = false;
    Patch* next = nullptr;
    for (Patch* p = project->patches; p != nullptr; p = next) {
      // The successor is fetched first because DeletePatch below takes the current patch away.
      next = p->Next();
      if (p->wave != wave) continue;
      // Playback is stopped and the audio engine reset once, before the first patch goes, and only
      // in the current project. A wave that no patch plays is deleted without disturbing playback.
      if (!quiet && project == CurrentProject()) {
        ModelRealTimeSeams& realTime = TheModelSeams().realTime;
        if (realTime.isPlaying()) realTime.stopPlayback();
        realTime.resetAudioEngine();
      }
      quiet = true;
      DeletePatch(p, 0);
    }
    UnlinkWave(wave);
  }
  FreeModelObject(wave);
}

void ShrinkWave(Wave* wave, std::int32_t bytes) {
  if (bytes < 0 || bytes >= wave->dataSize) return;
  // The size is lowered only when the memory really shrank the block. The samples up to the new
  // end stay where they are.
  if (TheObjectMemory().ShrinkObject(wave, wave->BytesBeforeSamples() + bytes)) wave->dataSize = bytes;
}

Wave* NthWave(int n) {
  Wave* wave = WaveList();
  for (int k = 0; wave != nullptr && k < n; ++k) wave = wave->Next();
  return n >= 0 ? wave : nullptr;
}

int CountWaves() {
  int count = 0;
  for (const Wave* wave = WaveList(); wave != nullptr; wave = wave->Next()) ++count;
  return count;
}

void RenameWave(Wave* wave, const char* name) {
  // The owner is kept here because UnlinkWave clears it and the wave must return to the same
  // project.
  Project* project = wave->owner;
  // The patches leave under the old name, so that a namesake left alone
  // loses its number, and come back under the new one.
  if (project != nullptr) {
    ForPatchesOf(*project, wave, [](Patch* patch) {
      if (patch->owner == nullptr) return;
      UnlinkPatch(patch);
      // The flag marks the patches taken out here, so the second pass relinks just those and
      // leaves alone patches that had no owner before.
      patch->flags |= kPatchHandled;
    });
  }
  UnlinkWave(wave);
  SetObjectName(wave->name, name);
  if (project == nullptr) return;
  LinkWave(project, wave);
  ForPatchesOf(*project, wave, [project](Patch* patch) {
    if ((patch->flags & kPatchHandled) == 0) return;
    patch->flags &= static_cast<std::uint16_t>(~kPatchHandled);
    LinkPatch(project, patch);
  });
}

std::int32_t WaveFrameBytes(const Wave* wave) {
  // 16-bit stereo gives 2 * (16 / 8) = 4. The lower limit of 1 protects the division in
  // WaveFrameCount from a header with no channels or fewer than 8 bits.
  return std::max(1, wave->channels * (wave->bitsPerSample / 8));
}

std::int32_t WaveFrameCount(const Wave* wave) { return std::max(wave->dataSize, 0) / WaveFrameBytes(wave); }

void ClearWaveLocator(Wave* wave, int index) {
  if (index < 0 || index >= kWaveLocatorCount) return;
  wave->locators[index] = WaveLocator{{}, -1};
}

void ClearWaveLocators(Wave* wave) {
  for (int k = 0; k < kWaveLocatorCount; ++k) ClearWaveLocator(wave, k);
}

void CopyWaveLocators(Wave* target, const Wave* source) {
  // Unset slots are copied too, so none of the target's former locators survive.
  std::copy(std::begin(source->locators), std::end(source->locators), target->locators);
}

int AddLocator(Wave* wave, const char* label, std::int32_t frame) {
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    WaveLocator& slot = wave->locators[k];
    if (slot.frame >= 0) continue;
    // Resetting the slot first clears the old label, so the eighth byte stays zero and ends a
    // label cut to 7 characters. The frame must not be negative, or the slot still counts as free.
    slot = WaveLocator{{}, frame};
    if (label != nullptr) std::strncpy(slot.label, label, sizeof slot.label - 1);
    return k;
  }
  return -1;
}

namespace {

// The divisor both normalisers scale by: a little above the peak, so the
// loudest value lands just inside the 16-bit range.
template <class Sample>
std::int64_t NormalizingDivisor(const Sample* begin, const Sample* end) {
  std::int64_t low = 0;
  std::int64_t high = 0;
  for (const Sample* s = begin; s < end; ++s) {
    low = std::min<std::int64_t>(low, *s);
    high = std::max<std::int64_t>(high, *s);
  }
  // The peak is taken in 64 bits because the negation of the lowest 16-bit or 32-bit value does
  // not fit its own type.
  const std::int64_t peak = std::max(-low, high);
  // A peak of 16384 gives 16385, and 16384 * 32768 / 16385 is 32766. The added 1 also makes the
  // divisor 1 for silence, so nobody divides by zero.
  return static_cast<std::int64_t>(static_cast<double>(peak) * 32768.0 / 32767.0 + 1.0);
}

}  // namespace

void NormalizeSamples16(std::int16_t* begin, std::int16_t* end) {
  const std::int64_t d = NormalizingDivisor(begin, end);
  for (std::int16_t* s = begin; s < end; ++s) *s = static_cast<std::int16_t>(std::int64_t{*s} * 32768 / d);
}

void NormalizeSamples32(std::int32_t* begin, std::int32_t* end) {
  // The lowest 32-bit value is raised by one before the peak is measured, which makes the range
  // symmetric.
  for (std::int32_t* s = begin; s < end; ++s) *s = std::max(*s, -INT32_MAX);
  const auto d = static_cast<double>(NormalizingDivisor(begin, end));
  // The product is formed in double, as a 32-bit value times 32768 would overflow an integer of
  // that width.
  for (std::int32_t* s = begin; s < end; ++s) *s = static_cast<std::int32_t>(*s * 32768.0 / d + 0.5);
}

std::int32_t LocatorPosition(const Wave* wave, int locator, FourCC code) {
  if (locator >= 0 && locator < kWaveLocatorCount && wave->locators[locator].frame >= 0) {
    // The wave may have been cut shorter since the locator was set.
    return std::min(wave->locators[locator].frame, WaveFrameCount(wave));
  }
  return code == kLocatorStart ? 0 : WaveFrameCount(wave);
}

Ticks FramesToTicks(const Wave* wave, std::int64_t frames, double speed) {
  // Without a rate, a speed or a tempo there is no length in ticks.
  const Project* project = wave->owner != nullptr ? wave->owner : CurrentProject();
  if (wave->sampleRate <= 0 || speed <= 0.0 || project == nullptr) return 0;
  // The tempo counts thousandths of a beat per minute, so 120000 / 60000 is 2 beats per second. At
  // that tempo 22050 frames at 44100 Hz and speed 1 last half a second, which is one beat or
  // kTicksPerBeat ticks. Twice the speed halves the result.
  const double ticks =
      static_cast<double>(frames) / wave->sampleRate / speed * (project->tempo / 60000.0) * kTicksPerBeat;
  return static_cast<Ticks>(std::clamp(std::llround(ticks), static_cast<long long>(INT32_MIN),
                                       static_cast<long long>(INT32_MAX)));
}

void WavePositionText(const Wave* wave, std::int64_t frames, char* text, int mode) {
  text[0] = '\0';
  switch (mode) {
    case 0: Format("%l", text, frames); break;
    case 1: {
      if (wave->sampleRate <= 0) break;
      // The milliseconds are rounded before the split, so 999.6 ms reads
      // as the next second, never as ":000" of the same one.
      const std::int64_t total = std::llround(static_cast<double>(frames) * 1000.0 / wave->sampleRate);
      const std::int64_t minutes = total / 60000;
      const auto seconds = static_cast<std::int32_t>(total / 1000 % 60);
      const auto millis = static_cast<std::int32_t>(total % 1000);
      Format("%l:%2i:%3i", text, minutes, seconds, millis);
      // The fields are padded with spaces, so 1500 ms would read "0: 1:500" and becomes "0:01:500"
      // here.
      ReplaceChar(text, ' ', '0');
      break;
    }
    case 2: TheSoundObjectSeams().shell.positionText(FramesToTicks(wave, frames, 1.0), text); break;
    default: break;
  }
}

void RelocateWave(ObjectMemory&, const void* oldData, void* newData) {
  auto* wave = static_cast<Wave*>(newData);
  Project* project = wave->owner;
  // The header already lies at its new address, but its neighbours or the list head still point to
  // the old one.
  RelinkMovedMember<Wave>(wave, project != nullptr ? &project->waves : nullptr);
  StampWaveListChange();
  if (project == nullptr) return;
  for (Patch* p = project->patches; p != nullptr; p = p->Next()) {
    // The old address serves only for comparison and is not read through, since the wave has left
    // it.
    if (p->wave == oldData) p->wave = wave;
  }
}

bool CheckWave(const void* data) {
  const auto* wave = static_cast<const Wave*>(data);
  // Only the tag and the two list neighbours are tested, not the format, sizes or owner.
  return wave->tag == kWaveCode && IsNullOrLive(wave->next, kWaveCode) && IsNullOrLive(wave->previous, kWaveCode);
}

bool IsLocatorUsed(const Wave* wave, int locator) {
  return wave != nullptr && locator >= 0 && locator < kWaveLocatorCount && wave->locators[locator].frame >= 0;
}

int LastUsedLocator(const Wave* wave) {
  // Cleared locators can leave gaps, so the search runs down from the top instead of stopping at
  // the first free slot.
  for (int i = kWaveLocatorCount - 1; i >= 0; --i) {
    if (IsLocatorUsed(wave, i)) return i;
  }
  return -1;
}

void LocatorName(const Wave* wave, int locator, FourCC code, FourCC style, char* text) {
  if (!IsLocatorUsed(wave, locator)) {
    std::strcpy(text, code == kLocatorStart ? "Start" : code == kLocatorEnd ? "End" : "Default");
    return;
  }
  const WaveLocator& l = wave->locators[locator];
  if (l.label[0] != 0) {
    // All 8 label bytes are copied and the end is set behind them, so even a label that fills its
    // field comes out terminated.
    std::memcpy(text, l.label, sizeof l.label);
    text[sizeof l.label] = 0;
  } else {
    std::snprintf(text, 256, style == kShortName ? "%d" : "Locator %d", locator + 1);
  }
}

}  // namespace velto
