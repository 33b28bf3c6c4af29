/*
 * Runs audio tools through the shell and brings both decoders' output into the same form, vectors
 * of interleaved 16-bit samples, which the RMS functions then compare. Our decoder delivers
 * through a callback, the reference through a raw file read back. Failures show as empty or short
 * vectors, not as errors, so tests check sizes before they compare.
 */
#pragma once
// Test helpers around MP3 files: making them with the encoders of the
// system (sox, lame, twolame), decoding them with our decoder and with the
// reference decoder (mpg123), and comparing the results.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/mp3/Mp3Decode.h"
#include "kernel/files/PathHost.h"

namespace velto::test {


inline bool RunTool(const std::string& command) { return std::system(command.c_str()) == 0; }

// Asks the shell whether it finds the tool, without running it.
inline bool HaveTool(const char* name) {
  return RunTool(std::string("command -v ") + name + " >/dev/null 2>&1");
}


inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends to the vector that user points to. An odd last byte is dropped: 7 bytes give 3 samples.
inline bool CollectSamples(void* user, const std::uint8_t* buffer, std::int32_t bytes) {
  auto* samples = static_cast<std::vector<std::int16_t>*>(user);
  const std::size_t at = samples->size();
  samples->resize(at + static_cast<std::size_t>(bytes) / 2);
  std::memcpy(samples->data() + at, buffer, static_cast<std::size_t>(bytes / 2 * 2));
  return true;
}

// If the file's format can't be read, channels and sampleRate keep the caller's values. Samples
// delivered before a failure are still returned.
inline std::vector<std::int16_t> DecodeOurs(const std::filesystem::path& path, int* channels = nullptr,
                                            int* sampleRate = nullptr) {
  char programPath[1024];
  HostToProgramPath(path.string().c_str(), programPath);
  std::vector<std::int16_t> samples;
  std::int32_t rate = 0, count = 0, bits = 0;
  if (Succeeded(Mp3GetInfo(programPath, &rate, &count, &bits))) {
    if (channels != nullptr) *channels = count;
    if (sampleRate != nullptr) *sampleRate = rate;
  }
  IgnoreOutcome(Mp3Decode(programPath, CollectSamples, &samples), "a damaged file may fail: the callers judge the samples");
  return samples;
}

inline std::vector<std::int16_t> DecodeReference(const std::filesystem::path& path) {
  const std::filesystem::path raw = path.string() + ".ref.raw";
  // Without gapless trimming the encoder's delay and padding stay in, so lengths can be compared.
  // The exit status is not looked at: no output file means no samples.
  RunTool("mpg123 -q --no-gapless -e s16 -o raw -a '" + raw.string() + "' '" + path.string() + "' 2>/dev/null");
  const std::vector<std::uint8_t> bytes = ReadBytes(raw);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The frame starts of an MPEG-1 layer III stream of one bit rate.
inline std::vector<std::size_t> Mpeg1FrameStarts(const std::vector<std::uint8_t>& stream, int kbps, int rate) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    starts.push_back(at);
    // 128 kbit/s at 44.1 kHz gives 417 bytes, 418 with the padding bit set. The stream must begin
    // with a header.
    at += static_cast<std::size_t>(144000 * kbps / rate + ((stream[at + 2] >> 1) & 1));
  }
  return starts;
}

// The stream in free format: every frame's bit rate index 0.
inline std::vector<std::uint8_t> AsFreeFormat(std::vector<std::uint8_t> stream, int kbps, int rate) {
  for (const std::size_t at : Mpeg1FrameStarts(stream, kbps, rate)) stream[at + 2] &= 0x0F;
  return stream;
}

// Decibels relative to full scale. count must not exceed either vector's size; equal samples, or a
// count of 0, give -200 instead of the logarithm of 0.
inline double RmsDifferenceDb(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                       std::size_t count) {
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = (static_cast<double>(a[i]) - b[i]) / 32768.0;
    sum += d * d;
  }
  const double rms = std::sqrt(sum / static_cast<double>(count == 0 ? 1 : count));
  return rms == 0 ? -200.0 : 20 * std::log10(rms);
}

inline double RmsDb(const std::vector<std::int16_t>& a) {
  const std::vector<std::int16_t> zeros(a.size(), 0);
  return RmsDifferenceDb(a, zeros, a.size());
}

}  // namespace velto::test
