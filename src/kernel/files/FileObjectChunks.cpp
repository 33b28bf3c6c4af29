// Group headers and chunks of RIFF and AIFF files, and the header writers of
// the WAVE and AIFF formats.
#include "kernel/files/FileObject.h"

#include <algorithm>

#include "kernel/text/Number.h"

namespace velto {

Outcome FileObject::ReadFormHeader(FourCC group, FourCC form, std::uint32_t* size) {
  FourCC code = 0;
  if (Failed(ReadCode(code)) || code != group) return Outcome::Failed;
  std::uint32_t groupSize = 0;
  if (Failed(ReadLong(groupSize))) return Outcome::Failed;
  if (size != nullptr) *size = groupSize;
  return OutcomeOf(Succeeded(ReadCode(code)) && code == form);
}

bool FileObject::FindChunk(FourCC code, std::uint32_t* size) {
  if (!open_ && Failed(Open())) return false;
  if (Failed(Seek(12))) return false;
  for (;;) {
    FourCC chunk = 0;
    std::uint32_t chunkSize = 0;
    if (Failed(ReadCode(chunk)) || Failed(ReadLong(chunkSize))) return false;
    if (chunk == code) {
      if (size != nullptr) *size = chunkSize;
      return true;
    }
    // Chunks of odd size are followed by a pad byte.
    const std::uint64_t skip = std::uint64_t(chunkSize) + (chunkSize & 1);
    // A walk that would step to where no chunk header fits before the end
    // ends here: a search past a file's sample data, which usually ends the
    // file, then costs neither a seek nor a read.
    const std::uint64_t nextHeaderEnd = std::uint64_t(std::max(Tell(), 0)) + skip + 8;
    if (skip > 0xFFFFFFFF || !HoldsBytesTo(nextHeaderEnd) || Failed(Skip(std::uint32_t(skip)))) return false;
  }
}

bool FileObject::HoldsBytesTo(std::uint64_t end) {
  if (end <= knownSize_) return true;
  // The known size may be older than the file: asked again before saying no.
  return Size() >= 0 && end <= knownSize_;
}

namespace {

// Bytes of sound data: frames × channels × bits / 8.
std::uint32_t DataBytes(std::uint32_t channels, std::uint32_t bits, std::uint32_t frames) {
  return frames * (channels * bits / 8);
}

}  // namespace

Outcome FileObject::WriteWaveHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                                    std::uint32_t frames) {
  const std::uint32_t dataBytes = DataBytes(channels, bits, frames);
  const bool ok = Succeeded(WriteCode(MakeCode("RIFF"))) && Succeeded(WriteLong(dataBytes + 36)) &&
                  Succeeded(WriteCode(MakeCode("WAVE"))) && Succeeded(WriteCode(MakeCode("fmt "))) &&
                  Succeeded(WriteLong(16)) && Succeeded(WriteWord(1)) &&
                  Succeeded(WriteWord(std::int32_t(channels))) && Succeeded(WriteLong(rate)) &&
                  Succeeded(WriteLong(rate * channels * bits / 8)) &&
                  Succeeded(WriteWord(std::int32_t(channels * (bits / 8)))) &&
                  Succeeded(WriteWord(std::int32_t(bits))) && Succeeded(WriteCode(MakeCode("data"))) &&
                  Succeeded(WriteLong(dataBytes));
  return OutcomeOf(ok);
}

Outcome FileObject::WriteAiffHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                                    std::uint32_t frames) {
  const std::uint32_t dataBytes = DataBytes(channels, bits, frames);
  std::uint8_t extendedRate[10];
  IntToExtended(rate, extendedRate);
  const bool ok = Succeeded(WriteCode(MakeCode("FORM"))) && Succeeded(WriteLong(dataBytes + 46)) &&
                  Succeeded(WriteCode(MakeCode("AIFF"))) && Succeeded(WriteCode(MakeCode("COMM"))) &&
                  Succeeded(WriteLong(18)) && Succeeded(WriteWord(std::int32_t(channels))) &&
                  Succeeded(WriteLong(frames)) && Succeeded(WriteWord(std::int32_t(bits))) &&
                  Succeeded(Write(sizeof extendedRate, extendedRate)) &&
                  Succeeded(WriteCode(MakeCode("SSND"))) && Succeeded(WriteLong(dataBytes + 8)) &&
                  Succeeded(WriteLong(0)) && Succeeded(WriteLong(0));
  return OutcomeOf(ok);
}

}  // namespace velto
