/*
 * Builds a small sound file in memory and writes it in one go, so that tests can load real files
 * of known content. The samples are made first, each block is then wrapped in a chunk that records
 * its own length, and the outer header comes last because it needs the total size. Numbers are
 * laid out low byte first whatever the machine's own byte order. A separate helper turns the
 * file's host path into the notation the program's loaders take.
 */
#pragma once
// Sound files of a test's making on disk: a 16-bit PCM WAVE file of a
// decaying sine, optionally with a sampler loop ("smpl" chunk), written
// byte by byte as the format lays it out.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/PathHost.h"

namespace velto::test {

// A loop is written only when loopStart is 0 or more, and loopEnd is then stored as it stands, so
// set both together.
struct WaveFileSpec {
  std::int32_t frames = 4410;
  std::int32_t rate = 44100;
  std::int32_t channels = 1;
  std::int32_t loopStart = -1;  // -1: no loop
  std::int32_t loopEnd = -1;    // the loop's last frame
};

// 44100 is 0xAC44, so four bytes come out as 44 AC 00 00. The count may be at most 4, the width of
// the value.
inline void PutLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void WriteWaveFile(const std::filesystem::path& path, const WaveFileSpec& spec) {
  std::vector<std::uint8_t> data;
  for (std::int32_t f = 0; f < spec.frames; ++f) {
    const double t = static_cast<double>(f) / spec.rate;
    const auto value = static_cast<std::int16_t>(20000.0 * std::exp(-3.0 * t) * std::sin(2 * 3.14159265 * 440.0 * t));
    for (std::int32_t c = 0; c < spec.channels; ++c) PutLittle(data, static_cast<std::uint16_t>(value), 2);
  }
  std::vector<std::uint8_t> chunks;
  auto chunk = [&chunks](const char* id, const std::vector<std::uint8_t>& body) {
    chunks.insert(chunks.end(), id, id + 4);
    PutLittle(chunks, static_cast<std::uint32_t>(body.size()), 4);
    chunks.insert(chunks.end(), body.begin(), body.end());
    // Chunks start at even offsets, so an odd body gets a padding byte that its length field does
    // not count.
    if (body.size() % 2 != 0) chunks.push_back(0);
  };
  std::vector<std::uint8_t> format;
  PutLittle(format, 1, 2);
  PutLittle(format, static_cast<std::uint32_t>(spec.channels), 2);
  PutLittle(format, static_cast<std::uint32_t>(spec.rate), 4);
  // Bytes per second, 88200 for the default spec; the next field is the bytes of one frame across
  // all channels.
  PutLittle(format, static_cast<std::uint32_t>(spec.rate * spec.channels * 2), 4);
  PutLittle(format, static_cast<std::uint32_t>(spec.channels * 2), 2);
  PutLittle(format, 16, 2);
  chunk("fmt ", format);
  chunk("data", data);
  if (spec.loopStart >= 0) {
    std::vector<std::uint8_t> sampler;
    for (int i = 0; i < 7; ++i) PutLittle(sampler, i == 3 ? 60 : 0, 4);  // unity note 60
    PutLittle(sampler, 1, 4);                                            // one loop
    PutLittle(sampler, 0, 4);
    // One loop record: identifier, type (0 is forward), first frame, last frame, fraction, and
    // play count, where 0 repeats without end.
    for (const std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(spec.loopStart),
                                  static_cast<std::uint32_t>(spec.loopEnd), 0u, 0u}) {
      PutLittle(sampler, v, 4);
    }
    chunk("smpl", sampler);
  }
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  // The size counts the "WAVE" tag and the chunks but not the eight bytes of "RIFF" and the size
  // itself.
  PutLittle(file, static_cast<std::uint32_t>(4 + chunks.size()), 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E'});
  file.insert(file.end(), chunks.begin(), chunks.end());
  // The stream is a temporary, so the file is closed by the end of this statement and can be
  // opened as soon as the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
}

// The host path in the program's own notation.
inline std::string ProgramPathOf(const std::filesystem::path& host) {
  char path[256] = {};
  HostToProgramPath(host.c_str(), path);
  return path;
}

}  // namespace velto::test
