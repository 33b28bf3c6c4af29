#pragma once
#include <cstddef>
#include <cstdint>

namespace velto {

// A 64-bit digest of `size` bytes at `bytes` that tells one content from
// another (not from a deliberate forgery): equal bytes give equal digests,
// and any change of length or of any bit gives another digest but for
// chances of one in 2^64. It is the XXH64 algorithm with seed 0: eight
// bytes at a time in four independent lanes, about ten times as fast as a
// byte at a time, which matters because the start digests the whole project
// it opens. Nothing keeps a digest beyond the run that made it.
std::uint64_t DigestOfBytes(const std::uint8_t* bytes, std::size_t size);

}  // namespace velto
