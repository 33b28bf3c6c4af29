/*
 * Computes a 64-bit digest of a byte range, following XXH64 with seed 0. Whole 32-byte stripes run
 * through four lanes that are folded into one value; then the length is added, the remaining 0 to
 * 31 bytes are mixed in, and a final avalanche finishes. Changing a constant, a rotation or the
 * order of steps gives different digests for the same bytes.
 */
#include "kernel/bytes/Digest.h"

#include <bit>
#include <cstring>

namespace velto {
namespace {

// Odd 64-bit constants with well-mixed bits; each lane multiplies by them.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;
constexpr std::size_t kStripe = 32;

// memcpy allows a read at any alignment. The word is in host byte order, so hosts of different
// endianness get different digests.
std::uint64_t Word64(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint32_t Word32(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t MergeLane(std::uint64_t digest, std::uint64_t lane) {
  return (digest ^ Round(0, lane)) * kPrime1 + kPrime4;
}

// The four lanes over every whole stripe, folded into one value.
std::uint64_t DigestOfStripes(const std::uint8_t* bytes, std::size_t stripes) {
  // Unsigned arithmetic wraps modulo 2^64, so 0 - kPrime1 is well defined.
  std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  for (std::size_t s = 0; s < stripes; ++s, bytes += kStripe) {
    for (std::size_t i = 0; i < 4; ++i) lanes[i] = Round(lanes[i], Word64(bytes + 8 * i));
  }
  std::uint64_t digest =
      std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
  for (const std::uint64_t lane : lanes) digest = MergeLane(digest, lane);
  return digest;
}

// Mixes the last bits into every bit of the digest.
std::uint64_t Avalanche(std::uint64_t digest) {
  digest = (digest ^ (digest >> 33)) * kPrime2;
  digest = (digest ^ (digest >> 29)) * kPrime3;
  return digest ^ (digest >> 32);
}

}  // namespace

std::uint64_t DigestOfBytes(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t stripes = size / kStripe;
  // Under 32 bytes no lane runs, and the digest starts from kPrime5 instead.
  std::uint64_t digest = stripes > 0 ? DigestOfStripes(bytes, stripes) : kPrime5;
  digest += static_cast<std::uint64_t>(size);
  const std::uint8_t* at = bytes + stripes * kStripe;
  std::size_t left = size - stripes * kStripe;
  // For size 47, one stripe leaves 15 bytes: one 8-byte word here, then one 4-byte word and three
  // single bytes.
  for (; left >= 8; left -= 8, at += 8) digest = std::rotl(digest ^ Round(0, Word64(at)), 27) * kPrime1 + kPrime4;
  if (left >= 4) {
    digest = std::rotl(digest ^ (static_cast<std::uint64_t>(Word32(at)) * kPrime1), 23) * kPrime2 + kPrime3;
    left -= 4;
    at += 4;
  }
  for (; left > 0; --left, ++at) digest = std::rotl(digest ^ (static_cast<std::uint64_t>(*at) * kPrime5), 11) * kPrime1;
  return Avalanche(digest);
}

}  // namespace velto
