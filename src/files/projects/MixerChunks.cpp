/*
 * Saves and loads the mixing desk and the synth rack of a project, with the state of the plug-ins
 * in them. A slot is stored as one number whose top byte tells its kind; for a plug-in, a blob
 * with its own size follows, so the reader can step over one it cannot install. Plug-ins that are
 * missing are noted in TheLoadSave().notInstalled and reading goes on. The oldest project version
 * has a mixer layout of its own, which is converted into the present desk. Readers work on
 * TheLoadSave().target, which must be set beforehand.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/ProjectChunks.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "model/objects/AudioPlugIn.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

constexpr int kPlugInNameSize = 32;
// The outputs form 16 pairs: output / 2 is the pair and output % 2 the side, so output 5 is side 1
// of pair 2.
constexpr int kRouteCount = 32;
// Four leading values and then kMaxOldParameters (64) plug-in parameters, as InstallOldEffect
// takes them apart.
constexpr int kOldEffectValues = 68;
constexpr int kOldEffectNameSize = 40;
constexpr int kMaxOldParameters = 64;
// Marks an output that goes to no strip. Channel numbers outside the desk are turned into this
// value on reading.
constexpr std::uint8_t kNoChannel = 255;

// Built-in effect numbers of the oldest layout.
constexpr FourCC kOldEffectCodes[] = {
    MakeCode("Lpf1"), MakeCode("EDly"), MakeCode("DstA"), MakeCode("VlPn"), MakeCode("Lpf2"), MakeCode("Rvb1"),
    MakeCode("Rvb2"), MakeCode("Rvb3"), MakeCode("Hpf2"), MakeCode("DstB"), MakeCode("MfLp"), MakeCode("MfHp"),
    MakeCode("MfBp"), MakeCode("MfBr"), MakeCode("MfEq"), MakeCode("MfLs"), MakeCode("MfHs")};

Project& Target() { return *TheLoadSave().target; }

// The kinds used here are 1 for an effect, 2 for a send and 3 for a synth. 0x02000003 is a send
// with index 3 in the lower 24 bits.
std::uint32_t KindOf(std::uint32_t entry) { return entry >> 24; }

// ---- Blobs ----

void WriteBlob(FourCC blob, AudioPlugIn& instance) {
  WriteCode(blob);
  const std::int32_t sizeAt = Tell();
  // The size is known only after the plug-in has written its state, so a placeholder holds its
  // place and is overwritten below.
  WriteLong(0xFFFFFFFFu);
  WriteCode(instance.type);
  if (instance.type == kVstEffectType) {
    const char* name = TheFilesSeams().plugInEntryName(&instance);
    WriteFixedText(name != nullptr ? name : "", kPlugInNameSize);
  }
  if (!Succeeded(TheFilesSeams().writeEffectState(&instance, TheLoadSave().file))) FileError(kWriteFault);
  const std::int32_t end = Tell();
  Seek(sizeAt);
  // The size leaves out its own 4 bytes but includes the type and name. With the size field at 100
  // and the end at 240 it is 136: 4 for the type, 32 for a VST name and 100 of state.
  WriteLong(static_cast<std::uint32_t>(end - sizeAt - 4));
  // Back to the end, or the next write would land on top of the blob.
  Seek(end);
}

// What follows a blob's code: its size, type and name.
struct BlobHead {
  std::uint32_t stateSize = 0;
  FourCC type = 0;
  char name[kPlugInNameSize] = {};
};

BlobHead ReadBlobHead(FourCC blob) {
  ExpectCode(blob);
  const std::int32_t size = ReadLong();
  BlobHead head;
  // Together with the check for VST blobs this makes sure that size is at least `fixed`, so the
  // subtraction for stateSize cannot wrap around.
  if (size < 4) FileError(kFormatFault);
  RequireBytes(static_cast<std::uint32_t>(size));
  head.type = ReadCode();
  std::uint32_t fixed = 4;
  if (head.type == kVstEffectType) {
    if (size < 4 + kPlugInNameSize) FileError(kFormatFault);
    ReadFixedText(head.name, kPlugInNameSize);
    fixed += kPlugInNameSize;
  }
  head.stateSize = static_cast<std::uint32_t>(size) - fixed;
  return head;
}

// The instance reads its state from a copy of exactly the blob's bytes, so a
// plug-in that reads more or less than it wrote cannot move the project
// file's position.
void ReadBlobState(AudioPlugIn& instance, std::uint32_t size) {
  // The image works directly on these bytes, so the vector is declared first and outlives it.
  std::vector<std::uint8_t> bytes(size);
  ReadBytes(bytes.data(), size);
  FileObject image;
  image.SetByteOrder(ByteOrder::Big);
  if (!Succeeded(image.UseMemoryImage(bytes.data(), size, size)) || !Succeeded(image.Open())) FileError(kReadFault);
  const Outcome read = TheFilesSeams().readEffectState(&instance, image, TheLoadSave().fileVersion);
  IgnoreOutcome(image.Close(), "only read: closing loses nothing");
  if (!Succeeded(read)) FileError(kReadFault);
}

// Notes the effect for the one message at the end of the read.
void ReportNotInstalled(const BlobHead& head) {
  const MessageText named = head.type == kVstEffectType ? MessageText("VST PlugIn '%s'", head.name)
                                                         : MessageText("Velto PlugIn '%L'", head.type);
  TheLoadSave().notInstalled.emplace_back(named.c_str());
}

// A built-in code the effect catalogue does not list is reported here, by
// name, rather than as the object model's bare error.
bool KnownEffectType(FourCC type) {
  // VST effects are told apart by name and not by type, so whether one is installed shows only
  // when it is put into the slot.
  return type == kVstEffectType || TheSoundObjectSeams().plugIns.instanceSize(type) > 0;
}

// Whatever happens to the plug-in, the file ends up just behind the blob: the state is either read
// in full or skipped. With install false the effect is dropped without a report.
void ReadEffectBlob(int section, int strip, int slot, bool install) {
  const BlobHead head = ReadBlobHead(kEffectBlob);
  AudioPlugIn* instance = nullptr;
  if (install && !KnownEffectType(head.type)) {
    ReportNotInstalled(head);
  } else if (install) {
    instance = SetMixerSlotPlugin(&Target(), section, strip, slot, head.type,
                                  head.type == kVstEffectType ? head.name : nullptr);
    if (instance == nullptr) ReportNotInstalled(head);
  }
  if (instance != nullptr) {
    ReadBlobState(*instance, head.stateSize);
  } else {
    Skip(head.stateSize);
  }
}

// ---- The mixing desk ----

void WriteStrip(Project& project, int section, int strip) {
  const MixerStripSettings& mixer = project.mixer;
  WriteFixedText(mixer.names[section][strip], kMixerStripNameSize);
  const MixerStripPad& pad = mixer.pads[section][strip];
  for (const float value : {pad.leftVolume, pad.leftPan, pad.mainVolume, pad.mainPan, pad.rightVolume, pad.rightPan}) {
    WriteFloat(value);
  }
  WriteByte(mixer.faderPosition[section][strip]);
  WriteByte(mixer.output[section][strip]);
  WriteByte(mixer.muteSolo[section][strip][0]);
  WriteByte(mixer.muteSolo[section][strip][1]);
  for (int slot = 0; slot < kMixerSlotCount; ++slot) {
    std::uint32_t entry = mixer.slots[section][strip][slot];
    AudioPlugIn* instance = KindOf(entry) == 1 ? MixerSlotPlugin(&project, section, strip, slot) : nullptr;
    // A slot whose plug-in cannot be found is written as empty. With kind 1 left in place the
    // reader would expect a blob that is not there.
    if (KindOf(entry) == 1 && instance == nullptr) entry = 0;
    WriteLong(entry);
    if (instance != nullptr) WriteBlob(kEffectBlob, *instance);
    WriteFloat(mixer.sendVolume[section][strip][slot]);
    WriteFloat(mixer.spareSlotValue[section][strip][slot]);
  }
}

// One strip; values of strips and slots beyond the desk's are read and dropped.
void ReadStrip(int section, int strip, int slots) {
  MixerStripSettings& mixer = Target().mixer;
  const bool kept = strip < kMixerStripCount;
  // Takes the values of a strip the desk does not have. They are stored at index 0 of this
  // throwaway copy, so the same code reads both cases without leaving the arrays.
  MixerStripSettings dropped;
  MixerStripSettings& into = kept ? mixer : dropped;
  const int s = kept ? strip : 0;
  ReadFixedText(into.names[section][s], kMixerStripNameSize);
  MixerStripPad& pad = into.pads[section][s];
  for (float* value : {&pad.leftVolume, &pad.leftPan, &pad.mainVolume, &pad.mainPan, &pad.rightVolume, &pad.rightPan}) {
    *value = ReadFloat();
  }
  into.faderPosition[section][s] = static_cast<std::uint8_t>(std::min<int>(ReadUnsignedByte(), kMixerSlotCount));
  into.output[section][s] = static_cast<std::int8_t>(ReadSignedByte());
  into.muteSolo[section][s][0] = static_cast<std::int8_t>(ReadSignedByte());
  into.muteSolo[section][s][1] = static_cast<std::int8_t>(ReadSignedByte());
  for (int slot = 0; slot < slots; ++slot) {
    const bool inDesk = kept && slot < kMixerSlotCount;
    const auto entry = static_cast<std::uint32_t>(ReadLong());
    // The blob has to be read here, between the slot number and the two floats. The number itself
    // is not copied for an effect; filling the slot is left to SetMixerSlotPlugin.
    if (KindOf(entry) == 1) ReadEffectBlob(section, strip, slot, inDesk);
    // A send names one of the eight aux strips; any other index is dropped.
    if (inDesk && KindOf(entry) == 2 && (entry & 0xFFFFFF) < kMixerStripCount) mixer.slots[section][strip][slot] = entry;
    const float send = ReadFloat();
    const float spare = ReadFloat();
    if (inDesk) {
      mixer.sendVolume[section][strip][slot] = send;
      mixer.spareSlotValue[section][strip][slot] = spare;
    }
  }
}

void ReadCurrentMixer() {
  // The loops run over the file's own numbers of strips and slots, not the desk's. That keeps the
  // position right for a file made with another desk size.
  const std::int32_t strips = ReadSignedWord();
  const std::int32_t slots = ReadSignedWord();
  if (strips < 0 || slots < 0) FileError(kFormatFault);
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < strips; ++strip) ReadStrip(section, strip, slots);
  }
  // Checking waits until all sections are filled, and the old layout ends with the same call.
  ValidateMixerStrips(Target());
}

// Old parameters are stored in billionths: 500000000 becomes 0.5. Anything outside 0 to 1 is
// clamped.
float OldValue(std::int32_t stored) { return std::clamp(static_cast<float>(stored / 1000000000.0), 0.0f, 1.0f); }

void InstallOldEffect(int strip, int slot, const char* name, const std::int32_t* values) {
  FourCC type = 0;
  const char* vstName = nullptr;
  // The first letter tells the kind. 'I' is followed by one byte that indexes kOldEffectCodes, so
  // 3 means "VlPn"; 'V' is followed by the VST name. Any other text is an empty slot.
  if (name[0] == 'I') {
    const auto number = static_cast<std::uint8_t>(name[1]);
    if (number >= std::size(kOldEffectCodes)) return;
    type = kOldEffectCodes[number];
  } else if (name[0] == 'V') {
    type = kVstEffectType;
    vstName = name + 1;
  } else {
    return;
  }
  AudioPlugIn* instance =
      KnownEffectType(type) ? SetMixerSlotPlugin(&Target(), kChannelsSection, strip, slot, type, vstName) : nullptr;
  if (instance == nullptr) {
    BlobHead head;
    head.type = type;
    // At most 31 characters are copied into the zeroed name, which leaves a terminator in place.
    if (vstName != nullptr) std::memcpy(head.name, vstName, strnlen(vstName, kPlugInNameSize - 1));
    ReportNotInstalled(head);
    return;
  }
  const FilesSeams& seams = TheFilesSeams();
  for (int p = 0; p < 3; ++p) seams.setEffectParameter(instance, p, OldValue(values[p]));
  // The fourth value is a switch, so it is rounded to fully on or off.
  seams.setEffectParameter(instance, 3, OldValue(values[3]) > 0.5f ? 1.0f : 0.0f);
  const int count = std::min(seams.effectParameterCount(instance), kMaxOldParameters);
  // The plug-in's own parameters are addressed from 20 upwards. With 10 of them, values 4 to 13 go
  // to parameters 20 to 29.
  for (int p = 0; p < count; ++p) seams.setEffectParameter(instance, 20 + p, OldValue(values[4 + p]));
}

void ReadOldMixer() {
  MixerStripSettings& mixer = Target().mixer;
  const std::int32_t strips = ReadSignedWord();
  const std::int32_t slots = ReadSignedWord();
  if (strips < 0 || slots < 0) FileError(kFormatFault);
  for (int strip = 0; strip < strips; ++strip) {
    const bool kept = strip < kMixerStripCount;
    const int volume = ReadUnsignedByte();
    const int pan = ReadUnsignedByte();
    const std::int32_t mute = ReadSignedByte();
    const std::int32_t solo = ReadSignedByte();
    if (kept) {
      mixer.pads[kChannelsSection][strip].mainVolume = volume / 127.0f;
      // Two divisors put the old centre exactly in the middle: 64 / 128 is 0.5, while 127 / 127
      // still reaches 1.0.
      mixer.pads[kChannelsSection][strip].mainPan = pan <= 64 ? pan / 128.0f : pan / 127.0f;
      mixer.muteSolo[kChannelsSection][strip][0] = static_cast<std::int8_t>(mute);
      mixer.muteSolo[kChannelsSection][strip][1] = static_cast<std::int8_t>(solo);
    }
    for (int slot = 0; slot < slots; ++slot) {
      // The word is read only to get past it. Name and values are likewise read for slots the desk
      // lacks, since a slot's record has a fixed length.
      ReadSignedWord();
      char name[kOldEffectNameSize];
      ReadFixedText(name, kOldEffectNameSize);
      std::int32_t values[kOldEffectValues];
      for (std::int32_t& value : values) value = ReadLong();
      if (kept && slot < kMixerSlotCount) InstallOldEffect(strip, slot, name, values);
    }
  }
  // The strips' outputs stand in a separate list behind all strips, with a count of its own.
  const std::int32_t outputs = ReadSignedWord();
  for (int k = 0; k < outputs; ++k) {
    const std::int32_t output = ReadSignedByte();
    if (k < kMixerStripCount) mixer.output[kChannelsSection][k] = static_cast<std::int8_t>(output);
  }
  ValidateMixerStrips(Target());
}

// ---- The Synth Rack ----

void ReadRoutes(SynthOutputRouting& routing) {
  for (int output = 0; output < kRouteCount; ++output) {
    const std::uint8_t channel = ReadUnsignedByte();
    const std::uint8_t pan = ReadUnsignedByte();
    routing.strips[output / 2][output % 2] = channel < kMixerStripCount ? channel : kNoChannel;
    routing.pans[output / 2][output % 2] = std::min<std::uint8_t>(pan, 127);
  }
}

// Shifts the routing the slot already holds. Channel 2 with offset 3 becomes 5; an unrouted output
// gives 255 + 3 = 258, which is outside the desk and so stays unrouted.
void ApplyChannelOffset(SynthOutputRouting& routing, std::int32_t offset) {
  for (auto& pair : routing.strips) {
    for (std::uint8_t& channel : pair) {
      const int moved = channel + offset;
      channel = moved >= 0 && moved < kMixerStripCount ? static_cast<std::uint8_t>(moved) : kNoChannel;
    }
  }
}

void ReadRackSlot(int slot) {
  Project& project = Target();
  const bool kept = slot < kSynthRackSlotCount;
  const auto entry = static_cast<std::uint32_t>(ReadLong());
  if (KindOf(entry) == 3) {
    const BlobHead head = ReadBlobHead(kSynthBlob);
    // The rack takes VST synths only, so another type means that the file is damaged.
    if (head.type != kVstEffectType) FileError(kFormatFault);
    AudioPlugIn* instance = kept ? SetSynthSlotPlugin(&project, slot, head.name) : nullptr;
    if (kept && instance == nullptr) TheLoadSave().notInstalled.emplace_back(MessageText("VST Synth '%s'", head.name).c_str());
    if (instance != nullptr) {
      ReadBlobState(*instance, head.stateSize);
    } else {
      Skip(head.stateSize);
    }
  }
  const int version = TheLoadSave().fileVersion;
  // From version 90 on each slot has its full routing, version 89 has a single offset byte, and
  // older files have nothing here. Slots beyond the rack still have to be read, into a dropped
  // copy.
  if (version >= 90) {
    SynthOutputRouting dropped{};
    ReadRoutes(kept ? project.synthRouting[slot] : dropped);
  } else if (version == 89) {
    const std::int32_t offset = ReadSignedByte();
    if (kept) ApplyChannelOffset(project.synthRouting[slot], offset);
  }
}

}  // namespace

// Writes the chunk code as well, whereas ReadMixerChunk starts behind it: the caller has read the
// code to choose the reader. The synth rack pair works the same way.
void WriteMixerChunk(Project& project) {
  WriteCode(kMixerChunk);
  WriteWord(kMixerStripCount);
  WriteWord(kMixerSlotCount);
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) WriteStrip(project, section, strip);
  }
}

void ReadMixerChunk() {
  if (TheLoadSave().fileVersion == kOldestProjectVersion) {
    ReadOldMixer();
  } else {
    ReadCurrentMixer();
  }
}

void WriteSynthRackChunk(Project& project) {
  WriteCode(kSynthRackChunk);
  WriteWord(kSynthRackSlotCount);
  for (int slot = 0; slot < kSynthRackSlotCount; ++slot) {
    AudioPlugIn* instance = SynthSlotPlugin(&project, slot);
    // A slot without an instance is stored as 0, which tells the reader that no blob follows. Its
    // routing is written all the same, as the reader expects it for every slot.
    WriteLong(instance != nullptr ? project.slots.synthRack[slot] : 0);
    if (instance != nullptr) WriteBlob(kSynthBlob, *instance);
    const SynthOutputRouting& routing = project.synthRouting[slot];
    for (int output = 0; output < kRouteCount; ++output) {
      WriteByte(routing.strips[output / 2][output % 2]);
      WriteByte(routing.pans[output / 2][output % 2]);
    }
  }
}

void ReadSynthRackChunk() {
  const std::int32_t slots = ReadSignedWord();
  // A count of zero or less reads nothing, and rack slots beyond the file's count are left
  // untouched.
  for (int slot = 0; slot < slots; ++slot) ReadRackSlot(slot);
}

}  // namespace velto
