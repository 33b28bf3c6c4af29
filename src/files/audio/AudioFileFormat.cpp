#include "files/audio/AudioFileFormat.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "files/audio/ImaAdpcm.h"
#include "files/audio/SampleConversion.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"

namespace velto {
namespace {

constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
constexpr std::uint16_t kWaveALaw = 6;
constexpr std::uint16_t kWaveMuLaw = 7;
constexpr std::uint16_t kWaveImaAdpcm = 0x11;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

// The codings of WAVE files people still meet that this program does not
// read, by the names users know them by.
const char* KnownWaveCodingName(std::uint16_t tag) {
  switch (tag) {
    case 0x0002: return "Microsoft ADPCM";
    case 0x0022: return "TrueSpeech";
    case 0x0031: return "GSM 6.10";
    case 0x0040: return "G.721 ADPCM";
    case 0x0050: return "MPEG audio";
    case 0x0055: return "MPEG layer III";
    case 0x0064: return "G.726 ADPCM";
    case 0x0161: return "Windows Media Audio";
    default: return nullptr;
  }
}

void NameUnsupportedCoding(AudioFormat& format, const char* name) {
  format.coding = SampleCoding::Unsupported;
  StrCopy(name, format.codingName, sizeof format.codingName - 1);
}

void NameUnsupportedWaveCoding(AudioFormat& format, std::uint16_t tag) {
  char name[sizeof format.codingName];
  if (const char* known = KnownWaveCodingName(tag)) {
    std::snprintf(name, sizeof name, "%s", known);
  } else {
    std::snprintf(name, sizeof name, "WAVE coding 0x%04X", unsigned{tag});
  }
  NameUnsupportedCoding(format, name);
}

std::int32_t BytesPerSample(const AudioFormat& format) { return (format.bits + 7) / 8; }

std::int64_t FrameBytes(const AudioFormat& format) {
  return std::int64_t(std::max(format.channels, 0)) * BytesPerSample(format);
}

// The whole frames of `bytes` of sample data.
std::int64_t FramesIn(const AudioFormat& format, std::int64_t bytes) {
  if (format.coding == SampleCoding::ImaAdpcm) {
    // Whole blocks, and the frames a last short block holds.
    const std::int64_t perBlock = ImaAdpcmBlockFrames(format.blockBytes, format.channels);
    return bytes / format.blockBytes * perBlock +
           ImaAdpcmBlockFrames(std::int32_t(bytes % format.blockBytes), format.channels);
  }
  const std::int64_t frameBytes = FrameBytes(format);
  return frameBytes > 0 ? bytes / frameBytes : 0;
}

// The frames of `declaredBytes` that the file really holds behind
// dataStart, within the positions a file can be read at, and what the
// header declares.
void CountFrames(FileObject& file, AudioFormat& format, std::int64_t declaredBytes) {
  const std::int64_t size = file.Size();
  const std::int64_t present = std::clamp<std::int64_t>(size - format.dataStart, 0, declaredBytes);
  format.dataBytes = declaredBytes;
  format.declaredFrames = FramesIn(format, declaredBytes);
  format.frames = std::int32_t(std::min<std::int64_t>(FramesIn(format, present), 0x7FFFFFFF));
  // A file whose size is that limit may go on past it, unread.
  format.cutShort = format.frames < format.declaredFrames && size < kLargestFilePosition;
}

// ---- WAVE ----

// Why a header cannot be used, as the user is told it after the file's
// name; null when it can.
using HeaderFault = const char*;

constexpr HeaderFault kFormatChunkCut = "its format chunk is cut short";

HeaderFault ReadWaveFormatChunk(FileObject& file, AudioFormat& format) {
  std::uint32_t size = 0;
  if (!file.FindChunk(MakeCode("fmt "), &size)) return "it has no format chunk";
  if (size < 16) return kFormatChunkCut;
  std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  if (Failed(file.ReadWord(tag)) || Failed(file.ReadWord(channels)) || Failed(file.ReadLong(rate)) ||
      Failed(file.Skip(4)) || Failed(file.ReadWord(blockAlign)) || Failed(file.ReadWord(bits))) {
    return kFormatChunkCut;
  }
  // The extensible form names its coding by the first word of a GUID.
  if (tag == kWaveExtensible && (size < 40 || Failed(file.Skip(8)) || Failed(file.ReadWord(tag)))) return kFormatChunkCut;
  if (tag == kWaveImaAdpcm) {
    // Blocks must hold the channels' headers and whole words of nibbles.
    if (bits != 4 || channels == 0 || ImaAdpcmBlockFrames(blockAlign, channels) == 0 || blockAlign % (4 * channels) != 0)
      return "its IMA ADPCM blocks do not fit its channels and sample size";
    format.coding = SampleCoding::ImaAdpcm;
    format.blockBytes = blockAlign;
  } else if (tag == kWavePcm || tag == kWaveFloat) {
    format.coding = tag == kWaveFloat ? SampleCoding::Float : bits <= 8 ? SampleCoding::Unsigned : SampleCoding::Signed;
  } else if (tag == kWaveALaw || tag == kWaveMuLaw) {
    format.coding = tag == kWaveALaw ? SampleCoding::ALaw : SampleCoding::MuLaw;
  } else {
    NameUnsupportedWaveCoding(format, tag);
  }
  format.channels = channels;
  format.rate = std::int32_t(std::min<std::uint32_t>(rate, 0x7FFFFFFF));
  format.bits = bits;
  format.order = file.GetByteOrder();
  return nullptr;
}

constexpr FourCC kRf64 = MakeCode("RF64");

// The forms a WAVE file comes in: RIFF (little-endian), RIFX (big-endian,
// samples too) and RF64, whose sizes past 4 GB stand in its "ds64" chunk.
HeaderFault ReadWaveForm(FileObject& file, FourCC& group) {
  static constexpr std::pair<FourCC, ByteOrder> kForms[] = {
      {MakeCode("RIFF"), ByteOrder::Little}, {MakeCode("RIFX"), ByteOrder::Big}, {kRf64, ByteOrder::Little}};
  if (Failed(file.OpenForReading())) return "it cannot be opened";
  for (const auto& [code, order] : kForms) {
    file.SetByteOrder(order);
    if (Succeeded(file.Seek(0)) && Succeeded(file.ReadFormHeader(code, MakeCode("WAVE"), nullptr))) {
      group = code;
      return nullptr;
    }
  }
  return "it does not begin as a WAVE file does";
}

// The data size of an RF64 file's "ds64" chunk (riff size, data size, as
// 64-bit words).
bool ReadRf64DataBytes(FileObject& file, std::int64_t& dataBytes) {
  std::uint32_t size = 0, low = 0, high = 0;
  if (!file.FindChunk(MakeCode("ds64"), &size) || size < 16 || Failed(file.Skip(8)) || Failed(file.ReadLong(low)) ||
      Failed(file.ReadLong(high))) {
    return false;
  }
  dataBytes = std::int64_t(std::min<std::uint64_t>((std::uint64_t(high) << 32) | low, INT64_MAX));
  return true;
}

HeaderFault ReadWaveFormat(FileObject& file, AudioFormat& format) {
  FourCC group = 0;
  if (const HeaderFault fault = ReadWaveForm(file, group)) return fault;
  if (const HeaderFault fault = ReadWaveFormatChunk(file, format)) return fault;
  std::int64_t rf64Bytes = 0;
  if (group == kRf64 && !ReadRf64DataBytes(file, rf64Bytes)) return "its RF64 size chunk is missing or cut short";
  std::uint32_t dataBytes = 0;
  if (!file.FindChunk(MakeCode("data"), &dataBytes)) return "it has no sample data chunk";
  format.dataStart = file.Tell();
  CountFrames(file, format, group == kRf64 && dataBytes == 0xFFFFFFFF ? rf64Bytes : dataBytes);
  return nullptr;
}

// The first loop of a "smpl" chunk of at least 52 bytes.
bool ReadWaveLoop(FileObject& file, AudioLoop& loop) {
  std::uint32_t size = 0;
  if (!file.FindChunk(MakeCode("smpl"), &size) || size < 52) return false;
  std::uint32_t loops = 0, start = 0, end = 0;
  if (Failed(file.Skip(28)) || Failed(file.ReadLong(loops)) || loops == 0) return false;
  if (Failed(file.Skip(12)) || Failed(file.ReadLong(start)) || Failed(file.ReadLong(end))) return false;
  // The file names the loop's last frame; the locator marks the frame after it.
  loop.start = std::int32_t(std::min<std::uint32_t>(start, 0x7FFFFFFF));
  loop.end = std::int32_t(std::min<std::uint64_t>(std::uint64_t{end} + 1, 0x7FFFFFFF));
  return true;
}

// ---- AIFF ----

// One character of a file's code as the user may be shown it.
char Printable(std::uint32_t byte) {
  const auto c = static_cast<unsigned char>(byte & 0xFF);
  return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
}

bool ReadAiffCompression(FileObject& file, AudioFormat& format) {
  FourCC compression = 0;
  if (Failed(file.ReadCode(compression))) return false;
  switch (compression) {
    case MakeCode("NONE"):
    case MakeCode("twos"): format.coding = SampleCoding::Signed; return true;
    case MakeCode("sowt"):
      format.coding = SampleCoding::Signed;
      format.order = ByteOrder::Little;
      return true;
    case MakeCode("fl32"):
    case MakeCode("FL32"):
    case MakeCode("fl64"):
    case MakeCode("FL64"):
      format.coding = SampleCoding::Float;
      format.bits = (compression == MakeCode("fl32") || compression == MakeCode("FL32")) ? 32 : 64;
      return true;
    // The common block states the decoded size; the file holds a byte a sample.
    case MakeCode("alaw"):
    case MakeCode("ALAW"):
    case MakeCode("ulaw"):
    case MakeCode("ULAW"):
      format.coding = (compression == MakeCode("alaw") || compression == MakeCode("ALAW")) ? SampleCoding::ALaw
                                                                                          : SampleCoding::MuLaw;
      format.bits = 8;
      return true;
    default: {
      char name[sizeof format.codingName];
      std::snprintf(name, sizeof name, "AIFF-C coding '%c%c%c%c'", Printable(compression >> 24),
                    Printable(compression >> 16), Printable(compression >> 8), Printable(compression));
      NameUnsupportedCoding(format, name);
      return true;
    }
  }
}

constexpr HeaderFault kCommonChunkCut = "its common chunk is cut short";

// Channels and sample size are signed in AIFF: a broken file's -1 is shown
// as the -1 it says.
HeaderFault ReadAiffCommon(FileObject& file, AudioFormat& format, bool compressed, std::uint32_t* declaredFrames) {
  std::uint32_t size = 0;
  if (!file.FindChunk(MakeCode("COMM"), &size)) return "it has no common chunk";
  if (size < (compressed ? 22u : 18u)) return kCommonChunkCut;
  std::int16_t channels = 0, bits = 0;
  std::uint8_t extendedRate[10];
  if (Failed(file.ReadWord(channels)) || Failed(file.ReadLong(*declaredFrames)) ||
      Failed(file.ReadWord(bits)) || Failed(file.Read(sizeof extendedRate, extendedRate))) {
    return kCommonChunkCut;
  }
  format.channels = channels;
  format.bits = bits;
  format.rate = ExtendedToInt(extendedRate);
  format.coding = SampleCoding::Signed;
  format.order = ByteOrder::Big;
  return !compressed || ReadAiffCompression(file, format) ? nullptr : kCommonChunkCut;
}

HeaderFault ReadAiffFormat(FileObject& file, AudioFormat& format, bool* sizeMismatch) {
  file.SetByteOrder(ByteOrder::Big);
  if (!Succeeded(file.OpenForReading())) return "it cannot be opened";
  bool compressed = false;
  if (Failed(file.ReadFormHeader(MakeCode("FORM"), MakeCode("AIFF"), nullptr))) {
    if (Failed(file.Seek(0)) || Failed(file.ReadFormHeader(MakeCode("FORM"), MakeCode("AIFC"), nullptr))) {
      return "it does not begin as an AIFF file does";
    }
    compressed = true;
  }
  std::uint32_t declaredFrames = 0;
  if (const HeaderFault fault = ReadAiffCommon(file, format, compressed, &declaredFrames)) return fault;
  std::uint32_t soundSize = 0, offset = 0, blockSize = 0;
  if (!file.FindChunk(MakeCode("SSND"), &soundSize)) return "it has no sound data chunk";
  if (soundSize < 8 || Failed(file.ReadLong(offset)) || Failed(file.ReadLong(blockSize))) {
    return "its sound data chunk is cut short";
  }
  if (offset > soundSize - 8) return "its sound data starts past the end of its chunk";
  format.dataStart = std::int64_t(file.Tell()) + offset;
  const std::int64_t declaredBytes = std::int64_t(declaredFrames) * FrameBytes(format);
  if (sizeMismatch != nullptr) *sizeMismatch = declaredBytes + 8 != std::int64_t(soundSize);
  CountFrames(file, format, std::min<std::int64_t>(declaredBytes, soundSize - 8 - offset));
  return nullptr;
}

// The marker positions of the sustain loop named in "INST".
bool ReadAiffLoop(FileObject& file, AudioLoop& loop) {
  std::uint16_t beginId = 0, endId = 0;
  if (!file.FindChunk(MakeCode("INST"), nullptr) || Failed(file.Skip(10)) || Failed(file.ReadWord(beginId)) ||
      Failed(file.ReadWord(endId))) {
    return false;
  }
  std::uint16_t count = 0;
  if (!file.FindChunk(MakeCode("MARK"), nullptr) || Failed(file.ReadWord(count))) return false;
  bool haveStart = false, haveEnd = false;
  for (int i = 0; i < count && !(haveStart && haveEnd); ++i) {
    std::uint16_t id = 0;
    std::uint32_t position = 0;
    std::uint8_t nameLength = 0;
    if (Failed(file.ReadWord(id)) || Failed(file.ReadLong(position)) || Failed(file.ReadByte(nameLength))) {
      return false;
    }
    // Count byte and text take an even number of bytes.
    if (Failed(file.Skip(nameLength + ((nameLength + 1) & 1)))) return false;
    const std::int32_t frame = std::int32_t(std::min<std::uint32_t>(position, 0x7FFFFFFF));
    if (id == beginId && !haveStart) {
      loop.start = frame;
      haveStart = true;
    }
    if (id == endId && !haveEnd) {
      loop.end = frame;
      haveEnd = true;
    }
  }
  return true;
}

// ---- Both ----

Outcome HeaderResult(FileObject& file, HeaderFault fault, bool messages, const char* kind, const char** why) {
  if (why != nullptr) *why = fault;
  if (fault == nullptr) return Outcome::Done;
  if (messages) Message("Couldn't open %s-file '%s': %s", kind, ShownFileName(file.Name()).text, fault);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  return Outcome::Failed;
}

bool ReadImaAdpcm(FileObject& file, const AudioFormat& format, std::int16_t* samples) {
  std::vector<std::uint8_t> block(std::size_t(format.blockBytes));
  const std::int32_t perBlock = ImaAdpcmBlockFrames(format.blockBytes, format.channels);
  for (std::int32_t done = 0; done < format.frames;) {
    const std::int32_t frames = std::min(perBlock, format.frames - done);
    // A last short block holds only the bytes its frames need.
    const std::int32_t bytes =
        frames == perBlock ? format.blockBytes : 4 * format.channels * (1 + (frames - 1 + 7) / 8);
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    if (Failed(file.Read(std::uint32_t(std::min(bytes, format.blockBytes)), block.data()))) return false;
    DecodeImaAdpcmBlock(block.data(), format.blockBytes, format.channels, samples + std::int64_t(done) * format.channels,
                        frames);
    done += frames;
  }
  return true;
}

bool ReadSampleData(FileObject& file, const AudioFormat& format, std::int16_t* samples) {
  if (!IsReadableCoding(format) || Failed(file.Seek(format.dataStart))) return false;
  if (format.coding == SampleCoding::ImaAdpcm) return ReadImaAdpcm(file, format, samples);
  return ReadCodedSamples(file, format, samples, std::int64_t(format.frames) * format.channels);
}

// A loop chunk that cannot be read counts as no loop.
void FinishLoop(const AudioFormat& format, AudioLoop* loop, bool found) {
  if (!found) *loop = {};
  loop->start = std::clamp(loop->start, 0, format.frames);
  loop->end = std::clamp(loop->end, 0, format.frames);
}

// The samples and the loop the format's own reader finds; the file is
// closed either way. The loop is looked for first, while the buffer still
// holds the header the chunk walk passes through: then a file with no chunks
// behind its sample data costs no read for it, one with some a single read
// of its end, and the samples follow in one read straight into place.
Outcome ReadSamplesAndLoop(FileObject& file, const AudioFormat& format, std::int16_t* samples, AudioLoop* loop,
                           bool messages, bool (*readLoop)(FileObject&, AudioLoop&)) {
  AudioLoop found;
  const bool hasLoop = loop != nullptr && readLoop(file, found);
  const bool read = ReadSampleData(file, format, samples);
  if (read && loop != nullptr) {
    *loop = found;
    FinishLoop(format, loop, hasLoop);
  }
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (read) return Outcome::Done;
  if (messages) Message("Couldn't load wave '%s'", ShownFileName(file.Name()).text);
  return Outcome::Failed;
}

}  // namespace

bool IsReadableCoding(const AudioFormat& format) {
  switch (format.coding) {
    // Any width up to 32 bits, stored in whole bytes (20 bits in three).
    case SampleCoding::Unsigned: return format.bits >= 1 && format.bits <= 8;
    case SampleCoding::Signed: return format.bits >= 1 && format.bits <= 32;
    case SampleCoding::Float: return format.bits == 32 || format.bits == 64;
    case SampleCoding::ImaAdpcm: return format.bits == 4 && format.blockBytes > 0;
    case SampleCoding::ALaw:
    case SampleCoding::MuLaw: return format.bits == 8;
    case SampleCoding::Unsupported: return false;
  }
  return false;
}

Outcome ReadWaveHeader(FileObject& file, AudioFormat& format, bool messages, const char** why) {
  format = {};
  return HeaderResult(file, ReadWaveFormat(file, format), messages, "WAVE", why);
}

Outcome ReadAiffHeader(FileObject& file, AudioFormat& format, bool messages, const char** why) {
  format = {};
  bool sizeMismatch = false;
  const HeaderFault fault = ReadAiffFormat(file, format, &sizeMismatch);
  if (fault == nullptr && sizeMismatch) UserError("Something wrong in AIFF File");
  return HeaderResult(file, fault, messages, "AIFF", why);
}

Outcome ReadWaveSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, AudioLoop* loop,
                        bool messages) {
  return ReadSamplesAndLoop(file, format, samples, loop, messages, ReadWaveLoop);
}

Outcome ReadAiffSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, AudioLoop* loop,
                        bool messages) {
  return ReadSamplesAndLoop(file, format, samples, loop, messages, ReadAiffLoop);
}

}  // namespace velto
