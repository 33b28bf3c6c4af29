#include "kernel/bytes/Digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t DigestOf(const Bytes& bytes) { return DigestOfBytes(bytes.data(), bytes.size()); }

// Bytes that differ from one position to the next, as a project image does.
Bytes Sample(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t state = 0x12345u;
  for (std::uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

// Every length crosses each part of the digest: whole stripes of 32 bytes,
// then 8, 4 and single bytes of the rest. A part that ignored its bytes would
// let a changed project pass for the one on disk.
TEST(Digest, EveryBitOfEveryByteCountsAtEveryLength) {
  for (std::size_t size = 0; size <= 100; ++size) {
    const Bytes original = Sample(size);
    std::set<std::uint64_t> seen{DigestOf(original)};
    for (std::size_t at = 0; at < size; ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes changed = original;
        changed[at] = static_cast<std::uint8_t>(changed[at] ^ (1u << bit));
        EXPECT_TRUE(seen.insert(DigestOf(changed)).second) << "size " << size << ", byte " << at << ", bit " << bit;
      }
    }
  }
}

TEST(Digest, LengthCountsEvenForZeroBytes) {
  std::set<std::uint64_t> seen;
  for (std::size_t size = 0; size <= 100; ++size) {
    EXPECT_TRUE(seen.insert(DigestOf(Bytes(size, 0))).second) << "size " << size;
  }
}

// The image is digested wherever its buffer lies: equal bytes at any
// alignment give the same digest, and a digest reads nothing past its end.
TEST(Digest, SameBytesSameDigestAtAnyAlignment) {
  const Bytes original = Sample(77);
  for (std::size_t offset = 0; offset < 8; ++offset) {
    Bytes shifted(offset + original.size() + 8, 0xAA);
    std::copy(original.begin(), original.end(), shifted.begin() + static_cast<std::ptrdiff_t>(offset));
    EXPECT_EQ(DigestOfBytes(shifted.data() + offset, original.size()), DigestOf(original)) << "offset " << offset;
  }
}

// The values the algorithm's reference implementation gives: a lane or a
// constant off by a bit
// would still pass the tests above yet digest more weakly.
TEST(Digest, GivesTheReferenceValues) {
  Bytes counting(200);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const struct {
    std::size_t size;
    std::uint64_t digest;
  } cases[] = {{0, 0xEF46DB3751D8E999ull},  {1, 0xF592C0C7639C4CB6ull},  {7, 0x5613AC510496C04Eull},
               {31, 0xE4A0E629E519A4AEull}, {33, 0x35EC49850475A832ull}, {200, 0x2F074B6DD9094E34ull}};
  for (const auto& c : cases) EXPECT_EQ(DigestOfBytes(counting.data(), c.size), c.digest) << "size " << c.size;
}

// Bytes moved from one place to another (two objects swapped) are another image.
TEST(Digest, OrderCounts) {
  Bytes image = Sample(96);
  const std::uint64_t before = DigestOf(image);
  std::swap_ranges(image.begin(), image.begin() + 32, image.begin() + 32);
  EXPECT_NE(DigestOf(image), before);
  Bytes words = Sample(16);
  const std::uint64_t wordsBefore = DigestOf(words);
  std::swap_ranges(words.begin(), words.begin() + 8, words.begin() + 8);
  EXPECT_NE(DigestOf(words), wordsBefore);
}

}  // namespace
}  // namespace velto
