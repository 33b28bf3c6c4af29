// Group headers and chunks of RIFF and AIFF files, and the header writers of
// the WAVE and AIFF formats.
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"

namespace velto {

int FileObject::ReadFormHeader(FourCC group, FourCC form, std::uint32_t* size) {
  FourCC code = 0;
  if (ReadCode(code) == 0 || code != group) return 0;
  std::uint32_t groupSize = 0;
  if (ReadLong(groupSize) == 0) return 0;
  if (size != nullptr) *size = groupSize;
  return ReadCode(code) != 0 && code == form ? -1 : 0;
}

int FileObject::FindChunk(FourCC code, std::uint32_t* size) {
  if (!open_ && !Succeeded(Open())) return 0;
  if (Seek(12) == 0) return 0;
  for (;;) {
    FourCC chunk = 0;
    std::uint32_t chunkSize = 0;
    if (ReadCode(chunk) == 0 || ReadLong(chunkSize) == 0) return 0;
    if (chunk == code) {
      if (size != nullptr) *size = chunkSize;
      return -1;
    }
    // Chunks of odd size are followed by a pad byte.
    const std::uint64_t skip = std::uint64_t(chunkSize) + (chunkSize & 1);
    if (skip > 0xFFFFFFFF || Skip(std::uint32_t(skip)) == 0) return 0;
  }
}

namespace {

// Bytes of sound data: frames × channels × bits / 8.
std::uint32_t DataBytes(std::uint32_t channels, std::uint32_t bits, std::uint32_t frames) {
  return frames * (channels * bits / 8);
}

}  // namespace

int FileObject::WriteWaveHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                                std::uint32_t frames) {
  const std::uint32_t dataBytes = DataBytes(channels, bits, frames);
  const bool ok = WriteCode(MakeCode("RIFF")) && WriteLong(dataBytes + 36) &&
                  WriteCode(MakeCode("WAVE")) && WriteCode(MakeCode("fmt ")) && WriteLong(16) &&
                  WriteWord(1) && WriteWord(std::int32_t(channels)) && WriteLong(rate) &&
                  WriteLong(rate * channels * bits / 8) &&
                  WriteWord(std::int32_t(channels * (bits / 8))) && WriteWord(std::int32_t(bits)) &&
                  WriteCode(MakeCode("data")) && WriteLong(dataBytes);
  return ok ? -1 : 0;
}

int FileObject::WriteAiffHeader(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits,
                                std::uint32_t frames) {
  const std::uint32_t dataBytes = DataBytes(channels, bits, frames);
  std::uint8_t extendedRate[10];
  IntToExtended(rate, extendedRate);
  const bool ok = WriteCode(MakeCode("FORM")) && WriteLong(dataBytes + 46) &&
                  WriteCode(MakeCode("AIFF")) && WriteCode(MakeCode("COMM")) && WriteLong(18) &&
                  WriteWord(std::int32_t(channels)) && WriteLong(frames) &&
                  WriteWord(std::int32_t(bits)) && Write(sizeof extendedRate, extendedRate) &&
                  WriteCode(MakeCode("SSND")) && WriteLong(dataBytes + 8) && WriteLong(0) &&
                  WriteLong(0);
  return ok ? -1 : 0;
}

}  // namespace velto
