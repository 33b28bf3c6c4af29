#pragma once
// The run-length code of packed pictures: runs opened by a control byte k.
// k with bit 7 set: (k & 0x7F) + 1 copies of the next byte; k with bit 7
// clear: the k + 1 bytes that follow, as they are.
#include <cstdint>

namespace velto {

// Packs [begin, end) into [destination, destinationEnd); the packed length,
// or -1 when the destination is too small (then partly written).
std::int32_t PackRuns(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t* destination,
                      std::uint8_t* destinationEnd);
// Unpacks; the unpacked length, or -1 when the destination is too small or
// the input ends inside a run.
std::int32_t UnpackRuns(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t* destination,
                        std::uint8_t* destinationEnd);

}  // namespace velto
