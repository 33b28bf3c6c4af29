#pragma once
// Part files of another sequencer for the tests, made byte by byte: a
// header, track records, and part records each followed by its events in
// 192-byte blocks.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/AudioFilesTestSupport.h"

namespace velto::test {

// One part: its place, scales, kind, channel and port, name and events.
struct PartRecord {
  std::uint32_t id = 1;
  std::int32_t start = 0;
  std::int32_t length = 192;
  int track = 1;
  int lengthScale = 0;
  int velocityScale = 0;
  std::uint16_t kind = 0x9900;
  int channel = 0;
  int port = 0;
  int flags = 0;
  std::string name = "Part";
  bool playParameters = false;
  int drumMode = 0;
  std::vector<std::uint8_t> events;  // records without the end record
};

// A note record and a controller record of a part's events.
inline std::vector<std::uint8_t> PartNote(int key, std::uint32_t position, int velocity, std::int16_t length, int marker = 0x80) {
  return {std::uint8_t(key), std::uint8_t(position >> 16), std::uint8_t(position >> 8), std::uint8_t(position), 0x90,
          std::uint8_t(velocity), std::uint8_t(marker), 0, std::uint8_t(std::uint16_t(length) >> 8),
          std::uint8_t(length), 0, 0};
}

inline std::vector<std::uint8_t> PartController(int number, std::uint32_t position, int value) {
  return {std::uint8_t(number), std::uint8_t(position >> 16), std::uint8_t(position >> 8), std::uint8_t(position), 0xB0,
          std::uint8_t(value)};
}

// A file of the version (4711 or 4712): empty track records, then the parts.
inline std::vector<std::uint8_t> PartFile(int version, const std::vector<PartRecord>& parts, int trackRecords = 0) {
  const std::size_t size = version == 4711 ? 70 : 96;
  ChunkBytes file;
  file.Be16(std::uint32_t(parts.size() + std::size_t(trackRecords))).Be16(0).Be16(std::uint32_t(version)).Be32(0);
  for (int t = 0; t < trackRecords; ++t) {
    std::vector<std::uint8_t> record(size, 0);
    record[39] = std::uint8_t(t);
    file.Bytes(record);
  }
  for (const PartRecord& p : parts) {
    std::vector<std::uint8_t> record(size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) record[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    put32(16, p.id);
    put32(20, std::uint32_t(p.start));
    put32(24, std::uint32_t(p.length));
    record[39] = std::uint8_t(p.track);
    record[42] = std::uint8_t(p.lengthScale);
    record[45] = std::uint8_t(p.velocityScale);
    record[46] = std::uint8_t(p.kind >> 8);
    record[47] = std::uint8_t(p.kind);
    record[49] = std::uint8_t(p.channel);
    record[50] = std::uint8_t(p.port);
    record[53] = std::uint8_t(p.flags);
    std::copy(p.name.begin(), p.name.end(), record.begin() + 54);
    record[64] = record[65] = record[68] = p.playParameters ? 1 : 0xFF;
    if (size > 89) record[89] = std::uint8_t(p.drumMode);
    file.Bytes(record);
    std::vector<std::uint8_t> events = p.events;
    events.insert(events.end(), {0, 0xFF, 0xFF, 0xFF});
    events.resize((events.size() + 191) / 192 * 192, 0xEE);
    file.Bytes(events);
  }
  return file.Get();
}

}  // namespace velto::test
