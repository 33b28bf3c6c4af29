/*
 * Translates between file extensions and type codes in both directions through one table. Reading
 * an extension matches its first three letters, while writing one looks up the exact code. What
 * the table lacks is packed into a code byte by byte and unpacked the same way, so it survives the
 * round trip. The path functions at the end apply this to whole paths.
 */
#include "kernel/files/FileTypes.h"

#include <array>
#include <cstring>

#include "kernel/files/Path.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

struct FileTypeEntry {
  FileTypeCode code;
  const char* written;     // the extension the program writes
  const char* recognised;  // first three letters, upper case
};

constexpr std::array<FileTypeEntry, 15> kFileTypes = {{
    {MakeCode("VLT"), "Vlt", "VLT"},
    {MakeCode("VPG"), "Vpg", "VPG"},
    {MakeCode("VPA"), "Vpa", "VPA"},
    {MakeCode("MID"), "Mid", "MID"},
    {MakeCode("PRT"), "Prt", "PRT"},
    {MakeCode("AIF"), "Aif", "AIF"},
    {MakeCode("WAV"), "Wav", "WAV"},
    {MakeCode("FKY"), "Fky", "FKY"},
    {MakeCode("XPL"), "Xpl", "XPL"},
    {MakeCode("BIN"), "Bin", "BIN"},
    {MakeCode("BMP"), "Bmp", "BMP"},
    {MakeCode("SET"), "Set", "SET"},
    {MakeCode("TXT"), "Txt", "TXT"},
    {MakeCode("PRG"), "Exe", "EXE"},
    {MakeCode("MP3"), "Mp3", "MP3"},
}};

bool BeginsLike(const char* extension, const char* recognised) {
  return StrBeginsWith(extension, recognised, 0);
}

}  // namespace

FileTypeCode TypeOfExtension(const char* extension) {
  const std::size_t length = std::strlen(extension);
  if (length >= 3) {
    for (const FileTypeEntry& entry : kFileTypes) {
      if (BeginsLike(extension, entry.recognised)) return entry.code;
    }
  }
  FileTypeCode code = 0;
  // The first character ends up highest: "VFT" becomes 0x564654. Without the unsigned cast, where
  // char is signed, a character above 127 would overwrite the bytes before it with ones.
  for (std::size_t i = 0; i < length && i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(extension[i]);
  return code;
}

void ExtensionOfType(FileTypeCode code, char* out) {
  for (const FileTypeEntry& entry : kFileTypes) {
    if (entry.code == code) {
      std::strcpy(out, entry.written);
      return;
    }
  }
  char* end = out;
  // Zero bytes are skipped, so 0x564654 gives "VFT" and code 0 an empty text.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != '\0') *end++ = c;
  }
  *end = '\0';
}

FileTypeCode FileTypeOfPath(const char* path) {
  char extension[256];
  ExtensionOf(path, extension, -1);
  return TypeOfExtension(extension);
}

// memmove allows `destination` to be `path` itself.
void PathOfType(const char* path, FileTypeCode type, char* destination) {
  const std::size_t length = ::strnlen(path, 255);
  std::memmove(destination, path, length);
  destination[length] = '\0';
  if (type == 0 || length == 0) return;
  char extension[8];
  ExtensionOfType(type, extension);
  SetExtension(destination, extension);
}

}  // namespace velto
