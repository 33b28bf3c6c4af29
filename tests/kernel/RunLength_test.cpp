/*
 * Checks the run-length packer and unpacker against hand-made bytes and against each other. A lead
 * byte with its high bit set repeats the next byte; one without it announces literal bytes. The
 * low seven bits hold the count less one.
 */
#include "kernel/bytes/RunLength.h"

#include <gtest/gtest.h>

#include <vector>

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty result stands for a refusal, which PackRuns reports as a negative length.
Bytes Pack(const Bytes& input, std::size_t room = 1024) {
  Bytes out(room);
  const std::int32_t length = PackRuns(input.data(), input.data() + input.size(), out.data(), out.data() + out.size());
  if (length < 0) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

TEST(RunLength, PacksRepeatsAndLiterals) {
  EXPECT_EQ(Pack({1, 1, 1, 2, 3}), (Bytes{0x82, 1, 0x01, 2, 3}));
  // A repeat covers at most 128 bytes, so 130 becomes 128 (0xFF) and 2 (0x81).
  EXPECT_EQ(Pack(Bytes(130, 9)), (Bytes{0xFF, 9, 0x81, 9}));
  Bytes distinct(200);
  for (std::size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<std::uint8_t>(i);
  const Bytes packed = Pack(distinct);
  ASSERT_EQ(packed.size(), 202u);
  // Literals go in blocks of at most 127: 127 + 73 = 200 bytes plus two lead bytes make 202, the
  // second at index 128.
  EXPECT_EQ(packed[0], 126);
  EXPECT_EQ(packed[128], 72);
  EXPECT_EQ(Pack({1, 1, 1, 2, 3}, 4), Bytes{});  // destination too small
}

TEST(RunLength, UnpackChecksBothEnds) {
  const Bytes packed{0x85, 7};
  Bytes out(6);
  // 0x85 asks for 6 bytes where 5 fit.
  EXPECT_EQ(UnpackRuns(packed.data(), packed.data() + 2, out.data(), out.data() + 5), -1);
  EXPECT_EQ(UnpackRuns(packed.data(), packed.data() + 2, out.data(), out.data() + 6), 6);
  EXPECT_EQ(out, Bytes(6, 7));
  const Bytes truncated{0x03, 1, 2};  // a literal of 4 with only 2 bytes
  EXPECT_EQ(UnpackRuns(truncated.data(), truncated.data() + 3, out.data(), out.data() + 6), -1);
  const Bytes noValue{0x85};
  EXPECT_EQ(UnpackRuns(noValue.data(), noValue.data() + 1, out.data(), out.data() + 6), -1);
}

TEST(RunLength, RoundTrip) {
  Bytes input;
  // Seven equal bytes alternate with fourteen changing ones, so both kinds of block occur.
  for (int i = 0; i < 1000; ++i) input.push_back(static_cast<std::uint8_t>((i / 7) % 3 == 0 ? 5 : i * 31));
  const Bytes packed = Pack(input, 2000);
  ASSERT_FALSE(packed.empty());
  Bytes out(input.size());
  EXPECT_EQ(UnpackRuns(packed.data(), packed.data() + packed.size(), out.data(), out.data() + out.size()),
            static_cast<std::int32_t>(input.size()));
  EXPECT_EQ(out, input);
}

}  // namespace
}  // namespace velto
