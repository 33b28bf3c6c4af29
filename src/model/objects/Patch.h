#pragma once
// Patches: one wave played by the sampler with its own start and loop
// points, pitch, volume, panning, release, portamento, filter and output.
#include <cstdint>
#include <type_traits>

#include "model/base/ObjectHeader.h"

namespace velto {

class ObjectMemory;
struct Project;
struct Wave;

inline constexpr std::uint16_t kPatchHandled = 0x04;  // flag: visited while a wave is renamed
inline constexpr std::uint32_t kUnitPitch = 0x100000;  // 1.0 in 20.20 fixed point
inline constexpr std::uint32_t kDefaultBendRange = 1176987;  // two semitones

// A patch (type code PACH, pooled). The header word is its slot 0..1023.
struct Patch : Linked<Patch> {
  Project* owner;
  std::uint16_t copiedValue;      // copied with the patch, not used here
  Wave* wave;                     // null: "Empty Patch"
  std::int16_t duplicate;         // -1, or 0, 1, 2 ... among namesakes
  std::int32_t start;             // locator numbers of the wave; -1 none
  std::int32_t loopStart;
  std::int32_t loopEnd;
  std::uint32_t pitchRatio;       // 20.20
  std::uint32_t lastIncrement;    // 20.20, start of the next portamento glide
  std::uint32_t bendRange;        // 20.20 ratio of a full bend
  float bendFactor;               // current bend, 1.0 none
  std::uint8_t output;            // mixing-desk channel strip
  std::uint8_t volume;
  std::int8_t pan;
  std::uint8_t voiceCount;        // sampler's, cleared at an engine reset
  std::uint8_t busyCount;         // raised while held
  std::int8_t interpolation;      // -1 global, 0 none, 1 linear, 2 cubic
  std::uint16_t storedValue;      // kept in files
  std::uint16_t release;
  std::uint16_t portamento;
  std::int16_t filter;
  std::int16_t keyVoices[128];    // per key: sampler voice index + 1, 0 none
};
static_assert(std::is_trivially_copyable_v<Patch>);

// Takes the first free slot; null after "No more patches" or "Out of memory".
Patch* NewPatch(Project* project, bool link);
void InitPatch(Patch* patch);
// Copies the sound settings; a null target is made and linked after the copy.
Patch* CopyPatch(const Patch* source, Patch* target);
void LinkPatch(Project* project, Patch* patch);
void UnlinkPatch(Patch* patch);
// The wave's name or "Empty Patch" with "(n)" / "(***)"; a shared buffer.
const char* PatchDisplayName(const Patch* patch);
// Asks about the wave with ask '?'; any other non-zero ask deletes it unasked.
inline constexpr int kAskAboutWave = '?';
void DeletePatch(Patch* patch, int ask);
Patch* AddPatch();
Patch* NthPatch(int n);

void RelocatePatch(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckPatch(const void* data);

}  // namespace velto
