#pragma once
// The standard's Huffman code tables of MPEG audio layer III.
#include <cstdint>

namespace velto {

struct HuffmanSource {
  const std::uint16_t* codes;   // null: the table decodes every pair as (0, 0)
  const std::uint8_t* lengths;
  int size;                     // values per axis (x, y run 0 .. size - 1); 0: count1
  int linbits;                  // extra bits after a value of 15
};

// Tables 0 to 31 of the big values; tables 0, 4 and 14 are empty.
const HuffmanSource& HuffmanPairSource(int table);
// Count1 tables A (0) and B (1): 16 code words over (v, w, x, y).
const HuffmanSource& HuffmanQuadSource(int table);

}  // namespace velto
