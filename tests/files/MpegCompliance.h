#pragma once
// The compliance streams of the MPEG audio standard (each NAME.bit with its
// reference output NAME.pcm, 16-bit little-endian) kept in the shared folder
// beside the repository, and the standard's test for a full-accuracy decoder.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/Mp3Oracle.h"

namespace velto::test {

// The folder of the streams, or an empty path when it is not there. It is
// looked for beside the repository (the checkout or its work tree's parents).
inline std::filesystem::path ComplianceFolder() {
  if (const char* set = std::getenv("VELTO_MPEG_COMPLIANCE_DIR"); set != nullptr && *set != '\0') return set;
  std::filesystem::path at = std::filesystem::path(VELTO_TEST_SOURCE_DIR).parent_path();
  for (int up = 0; up < 4 && !at.empty(); ++up, at = at.parent_path()) {
    const std::filesystem::path candidate = at.parent_path() / "shared" / "conformance" / "mpeg-audio";
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate;
    if (at == at.parent_path()) break;
  }
  return {};
}

inline std::vector<std::int16_t> ReadPcm16(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return samples;
}

struct Accuracy {
  double rmsLsb = 0;    // RMS of the difference in steps of 16 bits
  int largest = 0;      // the largest difference of one sample
  std::size_t at = 0;   // where it is
  bool FullAccuracy() const { return rmsLsb < 1.0 / std::sqrt(12.0) && largest <= 1; }
};

// The standard's full accuracy: the RMS of the difference below 2^-15 /
// sqrt(12) of full scale and no sample more than one step away.
inline Accuracy CompareWithReference(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference,
                                     std::size_t count) {
  Accuracy result;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int d = std::abs(static_cast<int>(ours[i]) - reference[i]);
    sum += static_cast<double>(d) * d;
    if (d > result.largest) {
      result.largest = d;
      result.at = i;
    }
  }
  result.rmsLsb = std::sqrt(sum / static_cast<double>(count == 0 ? 1 : count));
  return result;
}

// The channel count of each frame of an MPEG-1 layer III stream of fixed
// bit rates, walked from header to header (1 for single channel, else 2).
inline std::vector<int> Mpeg1Layer3FrameChannels(const std::vector<std::uint8_t>& stream) {
  static constexpr int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static constexpr int kRates[4] = {44100, 48000, 32000, 0};
  std::vector<int> channels;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::uint8_t* h = stream.data() + at;
    const int kbps = kKbps[h[2] >> 4];
    const int rate = kRates[(h[2] >> 2) & 3];
    if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA || kbps == 0 || rate == 0) break;
    channels.push_back((h[3] >> 6) == 3 ? 1 : 2);
    at += static_cast<std::size_t>(144000 * kbps / rate + ((h[2] >> 1) & 1));
  }
  return channels;
}

}  // namespace velto::test
