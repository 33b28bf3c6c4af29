// Feeds arbitrary bytes to the text-to-number readers and to the formatter
// (as the format and as its text arguments). Every output buffer is exactly
// 256 bytes, so AddressSanitizer catches any write past a text's limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzTarget.h"
#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"

namespace {

// An exactly sized heap copy of a text: reads past its terminator are caught.
std::unique_ptr<char[]> Terminated(const std::uint8_t* data, std::size_t size) {
  auto text = std::make_unique<char[]>(size + 1);
  std::memcpy(text.get(), data, size);
  text[size] = 0;
  return text;
}

}  // namespace

VELTO_FUZZ_TARGET(TextNumbers) {
  using namespace velto;
  // The first byte splits the input into a format and a text argument.
  const std::size_t split = size == 0 ? 0 : data[0] % size;
  const auto format = Terminated(data, split);
  const auto argument = Terminated(data + split, size - split);

  auto out = std::make_unique<char[]>(kFormatCapacity);
  float real = 0.0f;
  if (size >= 4) std::memcpy(&real, data, sizeof real);
  std::int32_t integer = 0;
  if (size >= 8) std::memcpy(&integer, data + 4, sizeof integer);
  std::uint8_t bytes[128] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const FormatArg args[] = {integer, argument.get(), &real, std::span<const std::uint8_t>(bytes), integer,
                            argument.get(), real, integer};
  const int written = FormatV(format.get(), out.get(), args);
  if (written < 0 || written > 255) __builtin_trap();

  (void)TextToInt(argument.get(), 0);
  (void)TextToInt(argument.get(), -1);
  (void)HexToInt(argument.get());
  (void)TextToColor(argument.get());
  (void)TextToCode(argument.get());
  FloatToText(real, out.get(), integer % 12);

  if (size - split <= 255) {
    auto text = std::make_unique<char[]>(kTextBufferSize);
    std::memcpy(text.get(), argument.get(), size - split + 1);
    std::uint8_t decoded[128];
    (void)HexToBytes(text.get(), decoded);
    std::memcpy(text.get(), argument.get(), size - split + 1);
    (void)MatchWildcard(text.get(), format.get(), integer);
    CleanFileName(argument.get(), out.get(), integer % 300);
    ShortenText(text.get(), integer % 300);
    AlignRight(text.get(), integer % 300);
  }
  if (size >= 10) {
    double value = 0.0;
    (void)ExtendedToDouble(data, &value);
    (void)ExtendedToInt(data);
  }
  return 0;
}
