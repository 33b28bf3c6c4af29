/*
 * Asks for a file and shows the format number stored behind its opening mark, loading nothing
 * else.
 */
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "files/FileDialogs.h"

namespace velto {

void ShowFileFormat() {
  char path[256] = {};
  if (ChooseFile(kLoadMode, "", MakeCode("VLT"), path) == 0) return;
  FileObject file;
  file.SetName(path);
  FourCC code = 0;
  if (Failed(file.Open()) || Failed(file.ReadCode(code))) return;
  std::uint8_t bytes[6] = {};
  const bool read = code == kFileMark && Succeeded(file.Read(sizeof bytes, bytes));
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (!read) {
    // A file with the right mark but under six bytes after it ends silently.
    if (code != kFileMark) Message("Not a Velto File");
    return;
  }
  const std::uint8_t layout[2] = {0, bytes[0]};
  // A save writes a four-byte code, then the version word, hence bytes 4 and 5.
  const std::uint8_t version[2] = {bytes[4], bytes[5]};
  // Compared as signed: a first byte of 128 or more turns negative and shows the layout.
  Message("File Format = %2x", static_cast<std::int8_t>(bytes[0]) > 74 ? version : layout);
}

}  // namespace velto
