/*
 * Turns lists of code words into flat lookup arrays that a decoder walks by peeking bits. Build()
 * pairs each code with its symbol, BuildLevel() lays the codes out recursively in one vector, and
 * TheHuffmanSet() does this for all tables on first use.
 */
#include "files/mp3/MpegHuffman.h"

#include <algorithm>
#include <map>

namespace velto {

namespace {
constexpr int kLevelBits = 8;
std::uint32_t Leaf(int length, int symbol) {
  return 0x80000000u | (static_cast<std::uint32_t>(length) << 16) | static_cast<std::uint32_t>(symbol);
}
}  // namespace

std::uint32_t HuffmanLookup::BuildLevel(const std::vector<Code>& codes, int levelBits) {
  const auto base = static_cast<std::uint32_t>(entries_.size());
  // Slots no code reaches stay leaves of length 0 and symbol 0, so a lookup ends there.
  entries_.resize(entries_.size() + (std::size_t{1} << levelBits), Leaf(0, 0));
  std::map<std::uint32_t, std::vector<Code>> longer;
  for (const Code& code : codes) {
    if (code.length <= levelBits) {
      // A short code owns every index starting with it: at 8 bits, the code 101 has 5 spare bits
      // and fills entries 160 to 191.
      const int spare = levelBits - code.length;
      const std::uint32_t first = code.bits << spare;
      for (std::uint32_t i = 0; i < (1u << spare); ++i)
        entries_[base + first + i] = Leaf(code.length, code.symbol);
    } else {
      const int rest = code.length - levelBits;
      const std::uint32_t top = code.bits >> rest;
      // Decode() skips the prefix before following a link, so an 11-bit code goes on with its last
      // 3 bits.
      longer[top].push_back({code.bits & ((1u << rest) - 1), rest, code.symbol});
    }
  }
  for (const auto& [top, group] : longer) {
    int widest = 0;
    for (const Code& code : group) widest = std::max(widest, code.length);
    const int bits = std::min(widest, kLevelBits);
    // The recursion can reallocate the vector, so the link is written by index afterwards.
    const std::uint32_t offset = BuildLevel(group, bits);
    entries_[base + top] = (offset << 8) | static_cast<std::uint32_t>(bits);
  }
  return base;
}

void HuffmanLookup::Build(const HuffmanSource& source) {
  entries_.clear();
  rootBits_ = 0;
  // The table stays empty, and Decode() then returns 0 without consuming bits.
  if (source.codes == nullptr) return;
  std::vector<Code> codes;
  int widest = 0;
  const int count = source.size > 0 ? source.size * source.size : 16;
  for (int i = 0; i < count; ++i) {
    // Pairs carry x in the high nibble and y in the low one; quadruples
    // are their own index (v w x y from the highest bit down).
    const int symbol = source.size > 0 ? ((i / source.size) << 4) | (i % source.size) : i;
    codes.push_back({source.codes[i], source.lengths[i], symbol});
    widest = std::max(widest, static_cast<int>(source.lengths[i]));
  }
  rootBits_ = std::min(widest, kLevelBits);
  BuildLevel(codes, rootBits_);
}

const HuffmanSet& TheHuffmanSet() {
  static const HuffmanSet set = [] {
    HuffmanSet built;
    for (int t = 0; t < 32; ++t) built.pairs[t].Build(HuffmanPairSource(t));
    for (int t = 0; t < 2; ++t) built.quads[t].Build(HuffmanQuadSource(t));
    return built;
  }();
  return set;
}

}  // namespace velto
