#pragma once
// Waves: sample data in the object memory behind a fixed header with the
// name, source file, format, selection and 128 named locators.
#include <cstdint>
#include <type_traits>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"

namespace velto {

class ObjectMemory;
struct Project;

inline constexpr int kWaveLocatorCount = 128;
inline constexpr int kWavePathSize = 256;
inline constexpr std::uint16_t kWaveChanged = 0x02;  // flag: changed since loaded or saved
inline constexpr std::int32_t kWholeFreeBlock = -1;

struct WaveLocator {
  char label[8];         // at most 7 characters
  std::int32_t frame;    // -1 not set
};

// A wave (type code WAVE, not pooled): this header, `samplesPad` bytes, then
// `dataSize` sample bytes.
struct Wave : Linked<Wave> {
  Project* owner;        // null while unlinked
  char name[16];
  char sourcePath[kWavePathSize];  // empty: kept inside the project file
  std::int32_t sampleRate;
  std::uint8_t channels;       // 1 or 2
  std::uint8_t bitsPerSample;  // 8 or 16
  // Unused bytes between the header and the samples, fixed when the wave is
  // made (a file's samples are placed like the file's data, which the
  // header's own alignment alone cannot do); they move with the wave.
  std::uint8_t samplesPad;
  std::int32_t dataSize;       // sample bytes behind the header and the pad
  std::int32_t viewOffset;     // first frame the sample editor shows
  std::int32_t selectionStart;
  std::int32_t selectionEnd;
  WaveLocator locators[kWaveLocatorCount];

  std::uint8_t* Samples() { return reinterpret_cast<std::uint8_t*>(this + 1) + samplesPad; }
  const std::uint8_t* Samples() const { return reinterpret_cast<const std::uint8_t*>(this + 1) + samplesPad; }
  // The bytes of the wave's block in front of its samples.
  std::int64_t BytesBeforeSamples() const { return static_cast<std::int64_t>(sizeof(Wave)) + samplesPad; }
};
static_assert(std::is_trivially_copyable_v<Wave>);

// A wave with room for `dataSize` sample bytes (kWholeFreeBlock: the largest
// free block); with a name it is named, and linked when a project is given.
Wave* NewWave(Project* project, const char* name, std::int32_t dataSize);
// The same without telling the user when there is no room: for a caller
// that says so in its own words.
Wave* NewWaveUntold(Project* project, const char* name, std::int32_t dataSize);
// A NewWave whose samples lie in memory page for page like the file's
// sample data beginning at byte `fileDataStart` (exactly when it is even,
// behind a pad the wave keeps), for a load that reads them straight into
// the wave.
Wave* NewWaveForFileData(Project* project, const char* name, std::int32_t dataSize, std::int64_t fileDataStart);
void InitWave(Wave* wave);
void LinkWave(Project* project, Wave* wave);
void UnlinkWave(Wave* wave);
// Deletes the wave with every patch that plays it.
void DeleteWave(Wave* wave);
void ShrinkWave(Wave* wave, std::int32_t bytes);
Wave* NthWave(int n);
int CountWaves();
// Gives the wave a new name; it and every patch that plays it are re-sorted.
void RenameWave(Wave* wave, const char* name);
// A count that moves whenever a project's wave list may have changed: a
// wave linked or unlinked (a rename re-sorts through these), a wave moved in
// the object memory, a project's waves freed, a new heap. A view keeping its
// own table of a wave list keeps it while the count stands still. GUI
// thread only, as every change of the list.
std::uint64_t WaveListStamp();
void StampWaveListChange();

// Bytes per frame (at least 1) and whole frames of the sample data.
std::int32_t WaveFrameBytes(const Wave* wave);
std::int32_t WaveFrameCount(const Wave* wave);

void ClearWaveLocator(Wave* wave, int index);
void ClearWaveLocators(Wave* wave);
void CopyWaveLocators(Wave* target, const Wave* source);
// Puts a locator (label cut to 7 characters, empty for a null label) into
// the lowest free slot (one whose frame is negative): its index, or -1 when
// all 128 are used and nothing changed.
int AddLocator(Wave* wave, const char* label, std::int32_t frame);
// Scales the samples towards full scale: each becomes s * 32768 / d with
// d = peak * 32768 / 32767 + 1, so the loudest lands just below full scale
// and nothing overflows; silence stays silent.
void NormalizeSamples16(std::int16_t* begin, std::int16_t* end);
// The same on 32-bit values, leaving them in the 16-bit range.
void NormalizeSamples32(std::int32_t* begin, std::int32_t* end);
// The frame of a locator; a number outside 0..127 or a locator not set (a
// negative frame) gives 0 for the code STRT and the frame count otherwise.
// The sampler's voices call it too: it reads only the slot and the header.
inline constexpr FourCC kLocatorStart = MakeCode("STRT");
inline constexpr FourCC kLocatorEnd = MakeCode("END");
std::int32_t LocatorPosition(const Wave* wave, int locator, FourCC code);
// A locator is used while its frame is not negative.
bool IsLocatorUsed(const Wave* wave, int locator);
// The highest used locator, or -1.
int LastUsedLocator(const Wave* wave);
// A locator's name: its label, else "Locator n" counted from 1 (the style
// SHRT: "n" alone); for one that is not used "Start" (code STRT), "End"
// (END) or "Default". `text` holds at least 256 bytes.
inline constexpr FourCC kShortName = MakeCode("SHRT");
inline constexpr FourCC kLongName = MakeCode("LONG");
void LocatorName(const Wave* wave, int locator, FourCC code, FourCC style, char* text);
inline void LocatorName(const Wave* wave, int locator, FourCC code, char* text) {
  LocatorName(wave, locator, code, kLongName, text);
}

Ticks FramesToTicks(const Wave* wave, std::int64_t frames, double speed);
// Mode 0 frames, 1 "m:ss:mmm", 2 bar.beat.tick, other modes empty. `text`
// holds at least 256 bytes.
void WavePositionText(const Wave* wave, std::int64_t frames, char* text, int mode);

void RelocateWave(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckWave(const void* data);

}  // namespace velto
