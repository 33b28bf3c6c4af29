#pragma once
// Audio files for the tests: hand-made WAVE and AIFF files with any chunks,
// and sox as the reference that writes and reads them.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/Mp3Oracle.h"

namespace velto::test {

// Bytes of a file under construction.
class ChunkBytes {
 public:
  ChunkBytes& Code(const char* code) {
    bytes_.insert(bytes_.end(), code, code + 4);
    return *this;
  }
  ChunkBytes& Le16(std::uint32_t v) { return Byte(v).Byte(v >> 8); }
  ChunkBytes& Le32(std::uint32_t v) { return Le16(v).Le16(v >> 16); }
  ChunkBytes& Be16(std::uint32_t v) { return Byte(v >> 8).Byte(v); }
  ChunkBytes& Be32(std::uint32_t v) { return Be16(v >> 16).Be16(v); }
  ChunkBytes& Byte(std::uint32_t v) {
    bytes_.push_back(std::uint8_t(v));
    return *this;
  }
  ChunkBytes& Bytes(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // An AIFF sample rate as an 80-bit extended number.
  ChunkBytes& Extended(std::uint32_t rate) {
    int exponent = 31;
    std::uint32_t mantissa = rate;
    while ((mantissa & 0x80000000u) == 0) {
      mantissa <<= 1;
      --exponent;
    }
    return Be16(std::uint32_t(16383 + exponent)).Be32(mantissa).Be32(0);
  }
  const std::vector<std::uint8_t>& Get() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A chunk: code, little- or big-endian size, body, pad byte when odd.
inline std::vector<std::uint8_t> Chunk(const char* code, const std::vector<std::uint8_t>& body, bool big) {
  ChunkBytes chunk;
  chunk.Code(code);
  big ? chunk.Be32(std::uint32_t(body.size())) : chunk.Le32(std::uint32_t(body.size()));
  chunk.Bytes(body);
  if (body.size() % 2 != 0) chunk.Byte(0);
  return chunk.Get();
}

inline std::vector<std::uint8_t> WaveFmt(int tag, int channels, int rate, int bits) {
  return ChunkBytes()
      .Le16(std::uint32_t(tag))
      .Le16(std::uint32_t(channels))
      .Le32(std::uint32_t(rate))
      .Le32(std::uint32_t(rate * channels * bits / 8))
      .Le16(std::uint32_t(channels * bits / 8))
      .Le16(std::uint32_t(bits))
      .Get();
}

// RIFF WAVE around the chunks given.
inline std::vector<std::uint8_t> WaveFile(const std::vector<std::vector<std::uint8_t>>& chunks) {
  std::vector<std::uint8_t> body;
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return ChunkBytes().Code("RIFF").Le32(std::uint32_t(body.size() + 4)).Code("WAVE").Bytes(body).Get();
}

inline std::vector<std::uint8_t> AiffComm(int channels, std::uint32_t frames, int bits, std::uint32_t rate) {
  return ChunkBytes().Be16(std::uint32_t(channels)).Be32(frames).Be16(std::uint32_t(bits)).Extended(rate).Get();
}

inline std::vector<std::uint8_t> AiffSsnd(const std::vector<std::uint8_t>& data) {
  return ChunkBytes().Be32(0).Be32(0).Bytes(data).Get();
}

inline std::vector<std::uint8_t> AiffFile(const std::vector<std::vector<std::uint8_t>>& chunks) {
  std::vector<std::uint8_t> body;
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return ChunkBytes().Code("FORM").Be32(std::uint32_t(body.size() + 4)).Code("AIFF").Bytes(body).Get();
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The file's samples as sox reads them: signed 16-bit, little-endian.
inline std::vector<std::int16_t> SoxSamples(const std::filesystem::path& file) {
  const std::filesystem::path raw = file.string() + ".raw";
  if (!RunTool("sox -D " + Quoted(file) + " -t raw -e signed -b 16 -L " + Quoted(raw) + " 2>/dev/null")) return {};
  const std::vector<std::uint8_t> bytes = ReadBytes(raw);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = std::int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return samples;
}

// One line of "sox --i" (e.g. "-r" for the rate, "-c" channels, "-s" samples).
inline std::string SoxInfo(const std::filesystem::path& file, const char* option) {
  const std::filesystem::path out = file.string() + ".info";
  if (!RunTool(std::string("sox --i ") + option + " " + Quoted(file) + " >" + Quoted(out) + " 2>/dev/null")) return {};
  std::vector<std::uint8_t> bytes = ReadBytes(out);
  std::string text(bytes.begin(), bytes.end());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace velto::test
