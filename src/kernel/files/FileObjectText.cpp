// Texts, lines and name=value lines read through a file object.
#include "kernel/files/FileObject.h"
#include "kernel/text/Text.h"

namespace velto {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr int kSettingTextLength = 255;

}  // namespace

Outcome FileObject::ReadChars(char* destination, int n) {
  if (n < 0) n = 0;
  const Outcome read = Read(std::uint32_t(n), destination);
  destination[Succeeded(read) ? n : 0] = '\0';
  return read;
}

Outcome FileObject::ReadText(char* destination, int n) {
  if (n <= 0) return Outcome::Failed;
  int stored = 0;
  std::uint8_t c = 0;
  while (Succeeded(ReadByte(c))) {
    if (c == 0) {
      destination[stored] = '\0';
      return Outcome::Done;
    }
    if (stored < n) destination[stored++] = char(c);
  }
  destination[stored] = '\0';
  return Outcome::Failed;
}

bool FileObject::ReadLine(char* destination, int n) {
  if (n < 0) n = 0;
  int stored = 0;
  destination[0] = '\0';
  std::uint8_t c = 0;
  if (Failed(ReadByte(c))) return false;
  for (;;) {
    if (c == kCr || c == kLf) {
      // CR LF and LF CR end one line; CR CR and LF LF end two.
      std::uint8_t next = 0;
      if (Succeeded(ReadByte(next)) && next != (c == kCr ? kLf : kCr)) StepBack();
      break;
    }
    if (c >= 32 && stored < n) destination[stored++] = char(c);
    if (Failed(ReadByte(c))) break;
  }
  destination[stored] = '\0';
  return true;
}

bool FileObject::ReadSettingLine(char* name, char* value) {
  name[0] = '\0';
  value[0] = '\0';
  std::uint8_t c = 0;
  bool atEquals = false;
  int length = 0;
  // A line without "=" is no setting: it is passed over, so one damaged line
  // loses nothing after it.
  while (!atEquals) {
    do {
      if (Failed(ReadByte(c))) return false;
    } while (c <= 32);
    length = 0;
    for (;;) {
      if (c == '=') {
        atEquals = true;
        break;
      }
      if (c < 32) break;
      if (length < kSettingTextLength) name[length++] = char(c);
      if (Failed(ReadByte(c))) {
        name[0] = '\0';
        return false;
      }
    }
  }
  name[length] = '\0';
  TrimBlanks(name);
  StrLower(name);

  if (Failed(ReadByte(c))) return false;  // "=" at the very end of the file
  length = 0;
  // An over-long value loses its tail up to the line end, so the tail can
  // never pass for a line of its own.
  while (c >= 32) {
    if (length < kSettingTextLength) value[length++] = char(c);
    if (Failed(ReadByte(c))) break;
  }
  value[length] = '\0';
  return true;
}

bool FileObject::FindSetting(const char* name, char* value) {
  value[0] = '\0';
  if (!open_ && Failed(Open())) return false;
  if (Failed(Seek(0))) return false;
  char line[kSettingTextLength + 1];
  while (ReadLine(line, kSettingTextLength)) {
    const int equals = FindChar(line, '=');
    if (equals < 0) continue;
    line[equals] = '\0';
    if (StrEqual(line, name, 0)) {
      StrCopy(line + equals + 1, value, kSettingTextLength);
      return true;
    }
  }
  return false;
}

}  // namespace velto
