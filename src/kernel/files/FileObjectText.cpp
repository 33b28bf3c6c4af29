// Texts, lines and name=value lines read through a file object.
#include "kernel/files/FileObject.h"
#include "kernel/text/Text.h"

namespace velto {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr int kSettingTextLength = 255;

}  // namespace

int FileObject::ReadChars(char* destination, int n) {
  if (n < 0) n = 0;
  const int ok = Read(std::uint32_t(n), destination);
  destination[ok != 0 ? n : 0] = '\0';
  return ok;
}

int FileObject::ReadText(char* destination, int n) {
  if (n <= 0) return 0;
  int stored = 0;
  std::uint8_t c = 0;
  while (ReadByte(c) != 0) {
    if (c == 0) {
      destination[stored] = '\0';
      return -1;
    }
    if (stored < n) destination[stored++] = char(c);
  }
  destination[stored] = '\0';
  return 0;
}

int FileObject::ReadLine(char* destination, int n) {
  if (n < 0) n = 0;
  int stored = 0;
  destination[0] = '\0';
  std::uint8_t c = 0;
  if (ReadByte(c) == 0) return 0;
  for (;;) {
    if (c == kCr || c == kLf) {
      // CR LF and LF CR end one line; CR CR and LF LF end two.
      std::uint8_t next = 0;
      if (ReadByte(next) != 0 && next != (c == kCr ? kLf : kCr)) StepBack();
      break;
    }
    if (c >= 32 && stored < n) destination[stored++] = char(c);
    if (ReadByte(c) == 0) break;
  }
  destination[stored] = '\0';
  return -1;
}

int FileObject::ReadSettingLine(char* name, char* value) {
  name[0] = '\0';
  value[0] = '\0';
  std::uint8_t c = 0;
  bool atEquals = false;
  int length = 0;
  // A line without "=" is no setting: it is passed over, so one damaged line
  // loses nothing after it.
  while (!atEquals) {
    do {
      if (ReadByte(c) == 0) return 0;
    } while (c <= 32);
    length = 0;
    for (;;) {
      if (c == '=') {
        atEquals = true;
        break;
      }
      if (c < 32) break;
      if (length < kSettingTextLength) name[length++] = char(c);
      if (ReadByte(c) == 0) {
        name[0] = '\0';
        return 0;
      }
    }
  }
  name[length] = '\0';
  TrimBlanks(name);
  StrLower(name);

  if (ReadByte(c) == 0) return 0;  // "=" at the very end of the file
  length = 0;
  // An over-long value loses its tail up to the line end, so the tail can
  // never pass for a line of its own.
  while (c >= 32) {
    if (length < kSettingTextLength) value[length++] = char(c);
    if (ReadByte(c) == 0) break;
  }
  value[length] = '\0';
  return -1;
}

int FileObject::FindSetting(const char* name, char* value) {
  value[0] = '\0';
  if (!open_ && !Succeeded(Open())) return 0;
  if (Seek(0) == 0) return 0;
  char line[kSettingTextLength + 1];
  while (ReadLine(line, kSettingTextLength) != 0) {
    const int equals = FindChar(line, '=');
    if (equals < 0) continue;
    line[equals] = '\0';
    if (StrEqual(line, name, 0) != 0) {
      StrCopy(line + equals + 1, value, kSettingTextLength);
      return -1;
    }
  }
  return 0;
}

}  // namespace velto
