#pragma once
// The file a MixDown writes: 16-bit stereo AIFF (big-endian samples) or
// WAVE (little-endian), a placeholder header first and the real one once
// the frames are in. It is written under a temporary name and takes the
// place of an existing file only when it is closed whole, so a failed
// render never destroys the previous good file.
#include <cstdint>
#include <string>

#include "kernel/base/Outcome.h"
#include "kernel/files/FileObject.h"

namespace velto {

enum class MixdownFormat { Aiff, Wave };

// The format of a path by its extension: true when it names one.
bool MixdownFormatOfPath(const char* path, MixdownFormat& format);

// The most sample bytes a file may hold: beyond them its 32-bit size
// fields would overflow.
inline constexpr std::uint64_t kMixdownByteLimit = 0xFFFFFFFFull - 54u - 3u;

class MixdownFile {
 public:
  MixdownFile() = default;
  ~MixdownFile();
  MixdownFile(const MixdownFile&) = delete;
  MixdownFile& operator=(const MixdownFile&) = delete;

  // Creates the file under the path as the user typed it (the extension of
  // its format, "Wav" or "Aif", added only when the name has none), asking
  // before an existing one is overwritten, and writes the placeholder
  // header. Failed leaves nothing behind and has said why.
  Outcome Create(const char* path, MixdownFormat format);
  bool IsOpen() const { return file_.IsOpen(); }
  // The path the file is written to.
  const char* Name() const { return file_.Name(); }
  // The system's reason of the last failure, as messages add it.
  std::string FailureNote() const { return file_.FailureNote(); }
  // 'B' or 'L': the order the samples are written in.
  char SampleByteOrder() const { return format_ == MixdownFormat::Aiff ? 'B' : 'L'; }
  // Frames that still fit before the size fields would overflow.
  std::uint32_t FramesLeft() const;
  // Appends whole 4-byte frames (at most FramesLeft).
  Outcome Append(const std::uint8_t* frames, std::uint32_t count);
  std::uint32_t FramesWritten() const { return static_cast<std::uint32_t>(dataBytes_ / 4); }
  // The real header, then the file is closed: ADIO 3036 when the start
  // could not be found again, ADIO 3034 when the header was not written.
  Outcome Finish(std::uint32_t rate);
  // Tests lower the limit to reach it with a short render.
  void SetByteLimit(std::uint64_t limit) { byteLimit_ = limit; }

 private:
  FileObject file_;
  MixdownFormat format_ = MixdownFormat::Wave;
  std::uint64_t dataBytes_ = 0;
  std::uint64_t byteLimit_ = kMixdownByteLimit;
};

}  // namespace velto
