#pragma once
// The byte source of an MP3 file: the file itself, the audio between its
// ID3 tags, or the audio stream of an MPEG-1 system stream.
#include "files/mp3/MpegSystemDemux.h"
#include "files/streams/StreamFile.h"
#include "files/streams/StreamWindow.h"

namespace velto {

class Mp3Source {
 public:
  // False when the file cannot be opened or its system stream has no audio.
  bool Open(const char* path);
  Stream* Get() { return source_; }
  ~Mp3Source();

 private:
  FileStream file_;
  SubStream window_;
  SystemStreamDemux demux_;
  Stream* source_ = nullptr;
};

}  // namespace velto
