#pragma once
// KRZ sampler files for the tests, made byte by byte: sample objects from
// byte 36, then the sample data area of big-endian words.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/AudioFilesTestSupport.h"

namespace velto::test {

// One sample object: its name, channels, first and end word in the data
// area, sample period in nanoseconds and object type.
struct KrzObject {
  std::string name;
  bool stereo = false;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t period = 22676;
  std::uint16_t type = 0x9800;
};

// The file of the objects, then the data area of the words.
inline std::vector<std::uint8_t> KrzFile(const std::vector<KrzObject>& objects, const std::vector<std::int16_t>& words) {
  ChunkBytes objectBytes;
  for (const KrzObject& o : objects) {
    std::size_t nameField = o.name.size() + 1;
    while ((6 + nameField + 42) % 4 != 0) ++nameField;
    objectBytes.Be16(o.type | 1).Be16(std::uint32_t(nameField + 42)).Be16(std::uint32_t(nameField));
    std::vector<std::uint8_t> name(nameField, 0);
    std::copy(o.name.begin(), o.name.end(), name.begin());
    std::vector<std::uint8_t> data(42, 0);
    data[1] = o.stereo ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      data[std::size_t(18 + i)] = std::uint8_t(o.start >> (24 - 8 * i));
      data[std::size_t(30 + i)] = std::uint8_t(o.end >> (24 - 8 * i));
      data[std::size_t(38 + i)] = std::uint8_t(o.period >> (24 - 8 * i));
    }
    objectBytes.Bytes(name).Bytes(data);
  }
  const std::uint32_t area = 36 + std::uint32_t(objectBytes.Get().size());
  ChunkBytes file;
  file.Code("PRAM").Be32(area).Bytes(std::vector<std::uint8_t>(28, 0)).Bytes(objectBytes.Get());
  for (std::int16_t w : words) file.Be16(std::uint16_t(w));
  return file.Get();
}

}  // namespace velto::test
