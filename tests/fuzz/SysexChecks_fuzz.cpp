// Feeds arbitrary bytes to the sysex checks as a message and, as a text, to
// the hexadecimal reader, and checks that what the reader makes of a text
// goes through the checks too. Every message is an exactly sized heap copy,
// so AddressSanitizer catches any read past its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "editing/events/MidiValueTexts.h"
#include "editing/events/SysexChecks.h"

namespace {

void CheckMessage(velto::SysexBytes message) {
  using namespace velto;
  std::vector<std::string> faults;
  const std::int32_t result = CheckSysex(message, &faults);
  if ((result == -1) != faults.empty()) __builtin_trap();
  if (faults.size() > 4) __builtin_trap();
  const SysexDevice device = SysexDeviceInfo(message);
  SysexDeviceName(device.manufacturer, device.model);
  if (message.size() > 1) ManufacturerName(message[1]);
  const std::int32_t adding = SysexChecksum(0, RolandChecksumRange(message));
  const std::int32_t xoring = SysexChecksum(1, message);
  if (adding < 0 || adding > 127 || xoring < 0 || xoring > 127) __builtin_trap();
  const std::int32_t end = FindSysexEnd(message);
  if (end >= static_cast<std::int32_t>(message.size())) __builtin_trap();
}

}  // namespace

VELTO_FUZZ_TARGET(SysexChecks) {
  using namespace velto;
  auto copy = std::make_unique<std::uint8_t[]>(size);
  if (size != 0) std::memcpy(copy.get(), data, size);
  CheckMessage(SysexBytes(copy.get(), size));

  const std::string_view text(reinterpret_cast<const char*>(copy.get()), size);
  std::vector<std::uint8_t> bytes;
  const std::int32_t count = HexTextToBytes(text, '>', bytes);
  if (count < 0 || static_cast<std::size_t>(count) != bytes.size() || bytes.size() > size) __builtin_trap();
  auto parsed = std::make_unique<std::uint8_t[]>(bytes.size());
  if (!bytes.empty()) std::memcpy(parsed.get(), bytes.data(), bytes.size());
  CheckMessage(SysexBytes(parsed.get(), bytes.size()));
  return 0;
}
