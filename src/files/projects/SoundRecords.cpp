#include <algorithm>
#include <bit>
#include <cstring>

#include "kernel/files/OsFind.h"
#include "files/streams/LoadSave.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectRecords.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "platform/files/HostFiles.h"
#include "files/audio/AudioFiles.h"

namespace velto {
namespace {

constexpr std::uint8_t kNoWave = 0;
constexpr std::uint8_t kLinkedWave = 'F';
constexpr std::uint8_t kInternalWave = 'I';
constexpr std::uint32_t kLocatorBytes = kWaveLocatorCount * 12;
constexpr std::uint32_t kOldPatchTrailer = 128;

void WriteLocators(const Wave& wave) {
  for (const WaveLocator& locator : wave.locators) {
    WriteFixedText(locator.label, sizeof locator.label);
    WriteLong(static_cast<std::uint32_t>(locator.frame));
  }
}

// A locator the wave cannot hold (beyond its last frame) is read as unused:
// the sampler would otherwise start or loop outside the samples.
void ReadLocators(Wave& wave) {
  const std::int32_t frames = WaveFrameCount(&wave);
  for (WaveLocator& locator : wave.locators) {
    ReadFixedText(locator.label, sizeof locator.label);
    locator.frame = ReadLong();
    if (locator.frame > frames) locator.frame = -1;
  }
}

// Samples are 16-bit host values in memory and big-endian in the file; they
// travel in blocks through a small buffer.
void WriteSamples(const Wave& wave) {
  const auto* samples = reinterpret_cast<const std::uint8_t*>(wave.Samples());
  const std::uint32_t total = static_cast<std::uint32_t>(wave.dataSize) & ~1u;
  std::uint8_t block[4096];
  for (std::uint32_t done = 0; done < total;) {
    const std::uint32_t n = std::min<std::uint32_t>(sizeof block, total - done);
    for (std::uint32_t i = 0; i < n; i += 2) {
      std::int16_t sample;
      std::memcpy(&sample, samples + done + i, 2);
      block[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8);
      block[i + 1] = static_cast<std::uint8_t>(sample & 0xFF);
    }
    WriteBytes(block, n);
    done += n;
  }
}

// Big-endian 16-bit samples in place as the host's own.
void BigEndianToHost(std::uint8_t* samples, std::uint32_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // Whole words swapped in a counted loop, which the compiler turns into
    // wide shuffles.
    const std::size_t count = bytes / 2;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint16_t value;
      std::memcpy(&value, samples + 2 * i, 2);
      value = static_cast<std::uint16_t>(value << 8 | value >> 8);
      std::memcpy(samples + 2 * i, &value, 2);
    }
  }
}

void ReadSamples(Wave& wave) {
  auto* samples = wave.Samples();
  const auto total = static_cast<std::uint32_t>(wave.dataSize);
  // In pieces smaller than the file's buffer, each turned round while it is
  // still in the cache: read whole into its place and turned round after,
  // a wave went through memory twice (the start song's waves come here).
  constexpr std::uint32_t kPiece = 16384;
  for (std::uint32_t done = 0; done < total;) {
    const std::uint32_t n = std::min(kPiece, total - done);
    ReadBytes(samples + done, n);
    BigEndianToHost(samples + done, n);
    done += n;
  }
}

// A save no one may be asked about keeps a changed wave's samples itself:
// its file lacks the changes, and only the user may say where they go.
bool KeptInsideUnasked(const Wave& wave) {
  const LoadSaveState& state = TheLoadSave();
  return (state.unasked || state.quiet) && (wave.flags & kWaveChanged) != 0;
}

void WriteWavePart(Patch& patch) {
  Wave* wave = patch.wave;
  if (wave == nullptr) {
    WriteByte(kNoWave);
    return;
  }
  if (wave->sourcePath[0] != '\0' && !KeptInsideUnasked(*wave)) {
    WriteByte(kLinkedWave);
    WriteFixedText(wave->name, sizeof wave->name);
    WriteFixedText(wave->sourcePath, kWavePathSize);
    WriteLocators(*wave);
    return;
  }
  WriteByte(kInternalWave);
  if (static_cast<std::int32_t>(wave->word) >= 0) {
    WriteWord(static_cast<std::int32_t>(wave->word));
    return;
  }
  WriteWord(-1);
  WriteFixedText(wave->name, sizeof wave->name);
  WriteLong(static_cast<std::uint32_t>(wave->sampleRate));
  WriteByte(wave->channels);
  WriteByte(wave->bitsPerSample);
  WriteLong(static_cast<std::uint32_t>(wave->dataSize & ~1));
  WriteLocators(*wave);
  WriteSamples(*wave);
  wave->word = patch.word;
}

// "%s not yet saved !": a changed wave that lives in an audio file.
void SettleChangedWave(Wave& wave) {
  if (wave.sourcePath[0] == '\0' || (wave.flags & kWaveChanged) == 0 || KeptInsideUnasked(wave)) return;
  const std::int32_t answer = Question({"Original file", "Another file", "Internal wave", "Don't bother"},
                                       "%s not yet saved !\nSave it as ...", wave.name);
  switch (answer) {
    case 0:
      // Unsaved, the link would name a file without the changes: the
      // project keeps the samples itself.
      if (Failed(SaveWaveFile(&wave))) wave.sourcePath[0] = '\0';
      break;
    case 1:
      wave.sourcePath[0] = '\0';
      IgnoreOutcome(SaveWaveFile(&wave), "unsaved, the wave stays in the project");
      break;
    case 2: wave.sourcePath[0] = '\0'; break;
    case 3: wave.flags = static_cast<std::uint16_t>(wave.flags & ~kWaveChanged); break;
    default: break;
  }
}

bool IsRegularFile(const char* path) {
  return platform::HostIsRegularFile(ToOsPath(path));
}

// A wave of the target project already loaded from the same file.
Wave* LoadedWave(const char* path) {
  for (Wave* w = TheLoadSave().target->waves; w != nullptr; w = w->Next()) {
    if (std::strcmp(w->sourcePath, path) == 0) return w;
  }
  return nullptr;
}

Wave* ReadLinkedWave(bool keep) {
  Wave stored{};
  ReadFixedText(stored.name, sizeof stored.name);
  ReadFixedText(stored.sourcePath, kWavePathSize);
  if (!keep) {
    Skip(kLocatorBytes);
    return nullptr;
  }
  Wave* wave = LoadedWave(stored.sourcePath);
  // A plain file, or a missing one the loader may find again; never a device,
  // a fifo or a folder.
  if (wave == nullptr && (IsRegularFile(stored.sourcePath) || !FileExists(stored.sourcePath))) {
    wave = LoadLinkedAudioFile(TheLoadSave().target, stored.sourcePath);
    // The wave keeps the name it had in the project, whatever the file is called.
    if (wave != nullptr && std::strcmp(wave->name, stored.name) != 0) RenameWave(wave, stored.name);
  }
  if (wave == nullptr) {
    Skip(kLocatorBytes);
    return nullptr;
  }
  ReadLocators(*wave);
  return wave;
}

Wave* ReadInternalWave(bool keep) {
  const std::int32_t owner = ReadSignedWord();
  LoadSaveState& state = TheLoadSave();
  if (owner >= 0) return keep && owner < kPatchSlotCount ? state.storedWaves[owner] : nullptr;
  char name[16];
  ReadFixedText(name, sizeof name);
  const std::int32_t rate = ReadLong();
  const std::int32_t channels = ReadSignedByte();
  const std::int32_t bits = ReadSignedByte();
  const std::int32_t size = ReadLong();
  if ((channels != 1 && channels != 2) || size < 0 || (size & 1) != 0) FileError(kFormatFault);
  RequireBytes(kLocatorBytes + static_cast<std::uint64_t>(size));
  PendingObject<Wave, FreeUnlinkedWave> wave(keep ? NewWave(nullptr, name, size) : nullptr);
  if (wave.get() == nullptr) {
    Skip(kLocatorBytes + static_cast<std::uint32_t>(size));
    return nullptr;
  }
  wave->sampleRate = rate;
  wave->channels = static_cast<std::uint8_t>(channels);
  wave->bitsPerSample = static_cast<std::uint8_t>(bits);
  ShrinkWave(wave.get(), size);
  wave->dataSize = size;
  ReadLocators(*wave.get());
  ReadSamples(*wave.get());
  LinkWave(state.target, wave.get());
  return wave.Release();
}

void WritePatchSettings(const Patch& patch) {
  WriteWord(patch.duplicate);
  WriteLong(static_cast<std::uint32_t>(patch.start));
  WriteLong(static_cast<std::uint32_t>(patch.loopStart));
  WriteLong(static_cast<std::uint32_t>(patch.loopEnd));
  WriteLong(patch.pitchRatio);
  WriteLong(patch.bendRange);
  WriteByte(patch.output);
  WriteByte(patch.volume);
  WriteByte(patch.pan);
  WriteByte(patch.interpolation);
  WriteWord(patch.storedValue);
  WriteWord(patch.release);
  WriteWord(patch.portamento);
  WriteWord(patch.filter);
}

void ReadPatchSettings(Patch& patch) {
  patch.duplicate = static_cast<std::int16_t>(ReadSignedWord());
  patch.start = ReadLong();
  patch.loopStart = ReadLong();
  patch.loopEnd = ReadLong();
  patch.pitchRatio = static_cast<std::uint32_t>(ReadLong());
  patch.bendRange = static_cast<std::uint32_t>(ReadLong());
  patch.output = ReadUnsignedByte();
  patch.volume = ReadUnsignedByte();
  patch.pan = static_cast<std::int8_t>(ReadSignedByte());
  const std::int32_t interpolation = ReadSignedByte();
  // The sampler picks its interpolation by this value: only its four choices.
  patch.interpolation = static_cast<std::int8_t>(interpolation >= -1 && interpolation <= 2 ? interpolation : 1);
  patch.storedValue = static_cast<std::uint16_t>(ReadSignedWord());
  patch.release = static_cast<std::uint16_t>(ReadSignedWord());
  patch.portamento = static_cast<std::uint16_t>(ReadSignedWord());
  patch.filter = static_cast<std::int16_t>(ReadSignedWord());
  if (TheLoadSave().fileVersion == kOldestProjectVersion) Skip(kOldPatchTrailer);
}

void WriteZone(const ProgramZone& zone) {
  WriteFixedText(zone.label, kZoneLabelSize);
  WriteLong(zone.destination);
  WriteByte(zone.baseKey);
  WriteLong(static_cast<std::uint32_t>(zone.defaultLength));
  WriteByte(zone.muteCount);
  WriteByte(zone.soloCount);
}

void ReadZone(ProgramZone& zone) {
  ReadFixedText(zone.label, kZoneLabelSize);
  zone.destination = ReadDestination();
  zone.baseKey = static_cast<std::int8_t>(ReadSignedByte());
  zone.defaultLength = ReadLong();
  zone.muteCount = static_cast<std::int8_t>(ReadSignedByte());
  zone.soloCount = static_cast<std::int8_t>(ReadSignedByte());
}

}  // namespace

int ProgramZoneRecords(const Program& program) {
  const std::int64_t records =
      std::int64_t{program.zoneCount} * program.firstSplitCount * program.secondSplitCount * program.layers;
  return static_cast<int>(std::min<std::int64_t>(records, kZoneRecordCount));
}

void ForgetStoredWaves(Project* project) {
  for (Wave* wave = project->waves; wave != nullptr; wave = wave->Next()) wave->word = 0xFFFFFFFFu;
}

void WritePatchRecord(Patch& patch) {
  WriteWord(static_cast<std::int32_t>(patch.word));
  if (patch.wave != nullptr) SettleChangedWave(*patch.wave);
  WriteWavePart(patch);
  WritePatchSettings(patch);
}

void ReadPatchRecord(Patch* patch) {
  LoadSaveState& state = TheLoadSave();
  const std::int32_t slot = ReadSignedWord();
  const bool keep = patch != nullptr;
  if (keep && slot >= 0 && slot < kPatchSlotCount) state.patchMap[slot] = static_cast<std::int32_t>(patch->word);
  const std::uint8_t kind = ReadUnsignedByte();
  Wave* wave = nullptr;
  if (kind == kLinkedWave) {
    wave = ReadLinkedWave(keep);
  } else if (kind == kInternalWave) {
    wave = ReadInternalWave(keep);
    if (wave != nullptr && slot >= 0 && slot < kPatchSlotCount && state.storedWaves[slot] == nullptr) {
      state.storedWaves[slot] = wave;
    }
  } else if (kind != kNoWave) {
    FileError(kFormatFault);
  }
  if (!keep) {
    Patch ignored{};
    ReadPatchSettings(ignored);
    return;
  }
  patch->wave = wave;
  ReadPatchSettings(*patch);
}

void WriteProgramRecord(const Program& program) {
  WriteWord(static_cast<std::int32_t>(program.word));
  WriteFixedText(program.name, sizeof program.name);
  WriteByte(program.zoneCount);
  WriteByte(program.firstSplitCount);
  WriteByte(program.secondSplitCount);
  WriteByte(program.layers);
  WriteByte(program.morphX);
  WriteByte(program.morphXSpare);
  WriteByte(program.morphY);
  WriteByte(program.morphYSpare);
  for (int z = 0; z < ProgramZoneRecords(program); ++z) WriteZone(program.zones[z]);
}

void ReadProgramRecord(Program& program) {
  LoadSaveState& state = TheLoadSave();
  const std::int32_t slot = ReadSignedWord();
  if (slot >= 0 && slot < kProgramSlotCount) state.programMap[slot] = static_cast<std::int32_t>(program.word);
  ReadFixedText(program.name, sizeof program.name);
  const int zones = ReadUnsignedByte();
  const int firstSplits = ReadUnsignedByte();
  const int secondSplits = ReadUnsignedByte();
  const int layers = ReadUnsignedByte();
  const std::int64_t records = std::int64_t{zones} * firstSplits * secondSplits * layers;
  // Every count at least 1 and the zones within the 128 records.
  if (records < 1 || records > kZoneRecordCount) FileError(kFormatFault);
  program.morphX = ReadUnsignedByte();
  program.morphXSpare = ReadUnsignedByte();
  program.morphY = ReadUnsignedByte();
  program.morphYSpare = ReadUnsignedByte();
  LayoutProgramZones(&program, zones, firstSplits, secondSplits, layers);
  for (std::int64_t z = 0; z < records; ++z) ReadZone(program.zones[z]);
}

}  // namespace velto
