/*
 * Checks system exclusive messages, computes their checksums, reads them from hex text and
 * identifies the sending device. CheckSysex draws on the checksum functions below it, while the
 * text, search and device functions stand alone. Nothing here keeps state between calls.
 */
#include "editing/events/SysexChecks.h"

namespace velto {
namespace {

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
// Expects a character that passed IsUpperHexDigit; 'B' gives 1 + 10 = 11.
std::uint8_t HexDigitValue(char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

bool RolandChecksumMatches(SysexBytes message) {
  const SysexBytes covered = RolandChecksumRange(message);
  // Too short to carry a checksum at all: it cannot match.
  if (message.size() < kShortestRolandMessage) return false;
  return SysexChecksum(static_cast<std::int32_t>(ChecksumKind::Adding), covered) == message[message.size() - 2];
}

}  // namespace

// Returns -1 for a sound message and 0 otherwise. The checks go on after a fault, so one call can
// report several; a null list just drops the texts.
std::int32_t CheckSysex(SysexBytes message, std::vector<std::string>* faults) {
  bool sound = true;
  const auto fault = [&](const char* text) {
    sound = false;
    if (faults != nullptr) faults->emplace_back(text);
  };
  if (message.empty() || message.front() != kSysexStart) fault("Sysex didn't start with $F0");
  if (message.empty() || message.back() != kSysexEnd) fault("Sysex didn't end with $F7");
  if (message.size() > 2) {
    // Leaves out the first and last byte, which are judged above. One high bit is enough, so the
    // fault is reported once.
    for (const std::uint8_t byte : message.subspan(1, message.size() - 2)) {
      if ((byte & 0x80) != 0) {
        fault("Sysex contains status bytes");
        break;
      }
    }
  }
  if (message.size() > 1 && message[1] == kRolandId && !RolandChecksumMatches(message)) {
    fault("Roland checksum mismatch");
  }
  return sound ? -1 : 0;
}

std::int32_t SysexChecksum(std::int32_t kind, SysexBytes bytes) {
  std::uint8_t sum = 0;
  std::uint8_t xored = 0;
  for (const std::uint8_t byte : bytes) {
    // Wrapping at 256 does no harm, as only the low seven bits count in the end.
    sum = static_cast<std::uint8_t>(sum + byte);
    xored = static_cast<std::uint8_t>(xored ^ byte);
  }
  switch (static_cast<ChecksumKind>(kind)) {
    // Brings the sum up to a multiple of 128: bytes 40 00 7F 00 (hex) add up to 191, 128 - 191 =
    // -63, and its low seven bits are 65. A sum of 0 gives 128, masked to 0.
    case ChecksumKind::Adding: return (128 - sum) & 0x7F;
    case ChecksumKind::Xoring: return xored & 0x7F;
  }
  return 0;
}

SysexBytes RolandChecksumRange(SysexBytes message) {
  // Tested before the subtraction below, which is unsigned and would wrap on a very short message.
  if (message.size() < kShortestRolandMessage) return {};
  return message.subspan(kRolandHeaderSize, message.size() - 2 - kRolandHeaderSize);
}

// Appends to the destination without clearing it and returns the number of bytes added. The text
// F0 'A' 41 adds F0, 41 and 41 (hex).
std::int32_t HexTextToBytes(std::string_view text, char mode, std::vector<std::uint8_t>& destination) {
  if (mode != '>') return 0;
  std::int32_t count = 0;
  bool halfPending = false;
  std::uint8_t high = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      // A quote as the last character quotes nothing.
      if (i + 1 >= text.size()) break;
      destination.push_back(static_cast<std::uint8_t>(text[i + 1]));
      ++count;
      // A quoted character drops a hex digit still waiting for its partner.
      halfPending = false;
      i += 2;  // the quoted character and its closing quote
      continue;
    }
    // Other characters are skipped without ending a pair, so "4 1" still gives one byte. A single
    // digit left at the end adds nothing.
    if (!IsUpperHexDigit(c)) continue;
    if (!halfPending) {
      high = HexDigitValue(c);
      halfPending = true;
    } else {
      destination.push_back(static_cast<std::uint8_t>(high << 4 | HexDigitValue(c)));
      ++count;
      halfPending = false;
    }
  }
  return count;
}

std::int32_t FindSysexEnd(SysexBytes bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kSysexEnd) return static_cast<std::int32_t>(i);
  }
  return -1;
}

SysexDevice SysexDeviceInfo(SysexBytes message) {
  SysexDevice device;
  if (message.size() < 2) return device;
  device.manufacturer = message[1];
  // The model byte's place depends on the manufacturer: F0 41 10 16 has it at index 3, giving 16
  // (hex). If the message ends before that place, the model keeps its default.
  std::size_t index = 0;
  switch (device.manufacturer) {
    case 0x07:
    case 0x33:
    case 0x41:
    case 0x42: index = 3; break;
    case 0x0F: index = 2; break;
    case 0x40: index = 5; break;
    case 0x47: index = 4; break;
    default: return device;
  }
  if (index < message.size()) device.model = message[index];
  return device;
}

const char* SysexDeviceName(std::int32_t manufacturer, std::int32_t model) {
  static constexpr struct {
    std::int32_t manufacturer;
    std::int32_t model;
    const char* name;
  } kDevices[] = {
      {0x07, 0x78, "K-2000(R)"},  {0x0F, 0x01, "Mirage"},         {0x33, 0x04, "Nordlead"},
      {0x40, 0x03, "K1/K1m/K1r"}, {0x41, 0x16, "MT32/D5/D10"},    {0x41, 0x18, "S-50"},
      {0x41, 0x2B, "U20/U220"},   {0x41, 0x3D, "JD-800"},         {0x41, 0x42, "General System"},
      {0x41, 0x46, "JV-880"},     {0x41, 0x64, "MCR-8"},          {0x42, 0x19, "M1"},
      {0x47, 0x45, "MPC-60"},     {0x47, 0x46, "ASQ-10"},
  };
  // Both numbers must match. The returned text is a constant that the caller must not free.
  for (const auto& device : kDevices) {
    if (device.manufacturer == manufacturer && device.model == model) return device.name;
  }
  return "Unlisted Device";
}

}  // namespace velto
