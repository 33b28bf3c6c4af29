#include "files/mp3/Mp3Source.h"

#include <cstring>
#include <string>

#include "files/mp3/Mp3Probe.h"
#include "kernel/files/PathHost.h"

namespace velto {

namespace {
constexpr std::uint32_t kPackStartCode = 0x000001BA;
constexpr std::uint8_t kFirstAudioStream = 0xC0;
constexpr std::int32_t kId3v1Size = 128;

// The bytes an ID3v2 tag at the start takes (0 without one).
std::int32_t Id3v2Length(Stream& file) {
  std::uint8_t header[10] = {};
  return file.Read(header, sizeof header) == sizeof header ? Id3v2TagBytes(header) : 0;
}
}  // namespace

Mp3Source::~Mp3Source() {
  demux_.Close();
  window_.Close();
  file_.Close();
}

bool Mp3Source::Open(const char* path) {
  const std::string host = ToOsPath(path);
  if (host.empty() || Failed(file_.Open(host.c_str(), 2))) return false;
  if (file_.PeekU32BE() == kPackStartCode) {
    if (Failed(demux_.Open(&file_, kFirstAudioStream, 0))) return false;
    source_ = &demux_;
    return true;
  }
  if ((file_.Mode() & kStreamRandomAccess) == 0) {
    source_ = &file_;
    return true;
  }
  const std::int32_t tag = Id3v2Length(file_);
  std::int32_t audio = file_.Ctrl(StreamCtrl::kLength) - tag;
  file_.SeekFromEnd(-kId3v1Size);
  char magic[3] = {};
  if (file_.Read(magic, 3) == 3 && std::memcmp(magic, "TAG", 3) == 0) audio -= kId3v1Size;
  // A tag whose size runs past the file leaves an empty window, never a negative one.
  if (Failed(window_.Open(&file_, tag, audio < 0 ? 0 : audio))) return false;
  source_ = &window_;
  return true;
}

}  // namespace velto
