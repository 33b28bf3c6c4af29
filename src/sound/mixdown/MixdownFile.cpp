/*
 * Writes a sound file in three steps: Create opens it and reserves the header's space with zeros,
 * Append adds frames and counts their bytes, and Finish goes back to write the real header from
 * that count and closes. An object destroyed before Finish abandons its file. The byte count also
 * drives FramesLeft, which keeps the data within the limit.
 */
#include "sound/mixdown/MixdownFile.h"

#include <algorithm>

#include "kernel/files/FileTypes.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

constexpr FileTypeCode kAiffType = MakeCode("AIF");
constexpr FileTypeCode kWaveType = MakeCode("WAV");
// The placeholder must be exactly as long as the real header, which Finish writes over it from
// offset 0; another length would overwrite samples or leave a gap.
constexpr std::uint32_t kAiffHeaderBytes = 54;
constexpr std::uint32_t kWaveHeaderBytes = 44;
constexpr FourCC kAudioModule = MakeCode("ADIO");

}  // namespace

// On false the format is left as it was, so the caller has to choose one.
bool MixdownFormatOfPath(const char* path, MixdownFormat& format) {
  const FileTypeCode type = FileTypeOfPath(path);
  if (type == kAiffType || type == MakeCode("AIFF")) {
    format = MixdownFormat::Aiff;
    return true;
  }
  if (type == kWaveType || type == MakeCode("WAVE")) {
    format = MixdownFormat::Wave;
    return true;
  }
  return false;
}

MixdownFile::~MixdownFile() {
  if (file_.IsOpen()) IgnoreOutcome(file_.Abandon(), "the unfinished file is dropped and the old one kept either way");
}

Outcome MixdownFile::Create(const char* path, MixdownFormat format) {
  format_ = format;
  dataBytes_ = 0;
  const FileTypeCode type = format == MixdownFormat::Aiff ? kAiffType : kWaveType;
  file_.SetName(path);
  // The name is the user's: only a name without an extension gets the one
  // the program writes for the format.
  if (FileTypeOfPath(path) == 0) {
    char extension[8];
    ExtensionOfType(type, extension);
    file_.SetExtension(extension);
  }
  IgnoreOutcome(file_.SetType(type), "refused only while the file is open, which it is not here");
  file_.SetByteOrder(format == MixdownFormat::Aiff ? ByteOrder::Big : ByteOrder::Little);
  if (Failed(file_.CreateUnderItsName('?'))) return Outcome::Failed;
  // Sized for the longer AIFF header, the array serves both formats.
  const std::uint8_t zeros[kAiffHeaderBytes] = {};
  const std::uint32_t header = format == MixdownFormat::Aiff ? kAiffHeaderBytes : kWaveHeaderBytes;
  if (Failed(file_.Write(header, zeros))) {
    // A full disk takes not even the header: the file is not made.
    Message("Couldn't create %s%s", ShownFileName(file_.Name()).text, file_.FailureNote());
    IgnoreOutcome(file_.Abandon(), "the unfinished file is dropped and the old one kept either way");
    return Outcome::Failed;
  }
  return Outcome::Done;
}

std::uint32_t MixdownFile::FramesLeft() const {
  // The test keeps the unsigned subtraction from wrapping when SetByteLimit sets a limit below
  // what is already written.
  const std::uint64_t room = byteLimit_ > dataBytes_ ? byteLimit_ - dataBytes_ : 0;
  // Only whole frames count: the default limit of 4294967238 bytes leaves room for 1073741809.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(room / 4, 0xFFFFFFFFull));
}

Outcome MixdownFile::Append(const std::uint8_t* frames, std::uint32_t count) {
  // Frames beyond the limit are dropped and the result is still Done, so a caller that must not
  // lose any asks FramesLeft first.
  const std::uint32_t n = std::min(count, FramesLeft());
  if (n == 0) return Outcome::Done;
  if (Failed(file_.Write(n * 4, frames))) return Outcome::Failed;
  // Counted only after a successful write, so the header does not claim frames from a failed one.
  dataBytes_ += std::uint64_t{n} * 4;
  return Outcome::Done;
}

Outcome MixdownFile::Finish(std::uint32_t rate) {
  Outcome result = Outcome::Done;
  if (Failed(file_.Seek(0))) {
    ReportError(1, kAudioModule, 3036);
    result = Outcome::Failed;
  } else {
    const std::uint32_t frames = FramesWritten();
    const Outcome header = format_ == MixdownFormat::Aiff ? file_.WriteAiffHeader(rate, 2, 16, frames)
                                                          : file_.WriteWaveHeader(rate, 2, 16, frames);
    if (Failed(header)) {
      ReportError(1, kAudioModule, 3034);
      result = Outcome::Failed;
    }
  }
  // The file takes its final name on closing, so a failure here fails the whole even after a good
  // header.
  if (Failed(file_.Close())) result = Outcome::Failed;
  return result;
}

}  // namespace velto
