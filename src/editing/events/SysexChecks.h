#pragma once
// Checking and completing system-exclusive messages: start and end bytes,
// status bytes inside, Roland checksums, adding and XOR checksums, and
// hexadecimal texts turned into bytes. Every function reads only the bytes
// it is given, whatever their count, so messages from files and MIDI input
// of any length are safe to pass.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

using SysexBytes = std::span<const std::uint8_t>;

inline constexpr std::uint8_t kSysexStart = 0xF0;
inline constexpr std::uint8_t kSysexEnd = 0xF7;
inline constexpr std::uint8_t kRolandId = 0x41;
// A Roland data set: F0 41 device model command, address and data, checksum, F7.
inline constexpr std::size_t kRolandHeaderSize = 5;
inline constexpr std::size_t kShortestRolandMessage = 7;

enum class ChecksumKind : std::int32_t { Adding = 0, Xoring = 1 };

// -1 when the message is sound, 0 when not; each fault found adds its line
// to `faults` when given.
std::int32_t CheckSysex(SysexBytes message, std::vector<std::string>* faults);
// Adding (Roland): the low 7 bits of minus the 8-bit sum; XOR: the XOR's
// low 7 bits; any other kind, or no bytes, 0.
std::int32_t SysexChecksum(std::int32_t kind, SysexBytes bytes);
// The bytes a Roland checksum covers: from the address to before the
// checksum byte. Empty when the message is too short to hold them.
SysexBytes RolandChecksumRange(SysexBytes message);
// Mode '>' only (else 0 and nothing written): hex digit pairs (upper case)
// make bytes, 'c' writes the byte of c, everything else is skipped; a half
// byte left over is dropped. Appends to `destination`; returns the count.
std::int32_t HexTextToBytes(std::string_view text, char mode, std::vector<std::uint8_t>& destination);
// The index of the first F7, or -1.
std::int32_t FindSysexEnd(SysexBytes bytes);

struct SysexDevice {
  std::int32_t manufacturer = -1;  // -1: the message has no second byte
  std::int32_t model = -1;         // -1: unknown manufacturer or too short
};
SysexDevice SysexDeviceInfo(SysexBytes message);
// "Unlisted Device" unless the pair is a known device.
const char* SysexDeviceName(std::int32_t manufacturer, std::int32_t model);

}  // namespace velto
