// A PNG file of a painting with its coverage as alpha, for the desktop's
// launchers (which read PNG, not BMP). The image data is deflated in stored
// blocks: an icon is small, and no compressor is needed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Output.h"
#include "Painter.h"

namespace skinmaker {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The inversions on entry and exit cancel out between calls, so passing an earlier result as crc
// continues the sum over further data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    // Reducing after each byte keeps both sums below 65521, so they fit the two 16-bit halves of
    // the result.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutBig(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBig(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so those two are joined first.
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBig(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks.
Bytes StoredZlib(const Bytes& raw) {
  // The largest length a stored block's 16-bit field can hold.
  constexpr std::size_t kBlock = 65535;
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  // Runs at least once, so empty input still gets its final block. 70000 bytes become a block of
  // 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const std::size_t length = std::min(kBlock, raw.size() - at);
    out.push_back(at + length == raw.size() ? 1 : 0);
    // Block lengths go low byte first, followed by their complement, unlike the big-endian
    // checksum at the end.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  PutBig(out, Adler32(raw));
  return out;
}

}  // namespace

void SaveProgramPng(const Painter& painting, const std::string& relativePath) {
  const auto height = static_cast<std::uint32_t>(painting.Height());
  const auto width = static_cast<std::uint32_t>(painting.Width());
  Bytes raw;
  for (std::int32_t y = 0; y < painting.Height(); ++y) {
    raw.push_back(0);  // no filter
    for (std::int32_t x = 0; x < painting.Width(); ++x) {
      // PNG expects colours not multiplied by alpha, which is what ColourAt returns; black only
      // fills pixels without coverage.
      const velto::ColourWord c = painting.ColourAt(y, x, velto::MakeColour(0, 0, 0));
      raw.push_back(static_cast<std::uint8_t>(velto::RedOf(c)));
      raw.push_back(static_cast<std::uint8_t>(velto::GreenOf(c)));
      raw.push_back(static_cast<std::uint8_t>(velto::BlueOf(c)));
      raw.push_back(static_cast<std::uint8_t>(painting.AlphaAt(y, x) * 255.0f + 0.5f));
    }
  }
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig(header, width);
  PutBig(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  const std::filesystem::path path = ProgramFolder() / relativePath;
  // Unlike WriteProgramText, this creates no folders: the target folder must exist, or the stream
  // fails and the check below throws.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace skinmaker
