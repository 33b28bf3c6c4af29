// Pan texts, manufacturer names and the sysex checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/events/MidiValueTexts.h"
#include "editing/events/SysexChecks.h"

namespace velto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the pan, name and sysex helpers over tables of inputs, with the expected values worked out
// by hand. Many rows are empty or cut short, because the helpers read at offsets that such
// messages do not have and still owe an answer. The checksum test uses the same four data bytes as
// the valid message given to CheckSysex, so a failure in both points at the sum and a failure in
// one at the code around it.
TEST(MidiPanText, CoversTheWholeRangeAndBeyond) {
  // Both sides drop the fraction, but their spans differ: 1 is 63 of 64 steps left of the centre
  // and 126 is 62 of 63 steps right of it, and both come to 98%. Values outside 0 to 127 read as
  // the nearer end.
  const struct {
    int value;
    const char* text;
  } cases[] = {{-5, "Fully Left"},  {0, "Fully Left"}, {1, "98% Left"},     {32, "50% Left"},
               {63, "1% Left"},     {64, "Center"},    {65, "1% Right"},    {96, "50% Right"},
               {126, "98% Right"},  {127, "Fully Right"}, {300, "Fully Right"}};
  for (const auto& c : cases) {
    char text[kValueTextSize];
    EXPECT_STREQ(MidiPanText(c.value, text), c.text) << c.value;
    // Text returned for a null buffer must be used before the next call, which may overwrite it.
    EXPECT_STREQ(MidiPanText(c.value, nullptr), c.text) << "shared buffer, " << c.value;
  }
}

TEST(ManufacturerName, NamesListedIdsAndNumbersTheOthers) {
  EXPECT_STREQ(ManufacturerName(0x41), "Roland");
  EXPECT_STREQ(ManufacturerName(0x43), "Yamaha");
  EXPECT_STREQ(ManufacturerName(0x7E), "Non-Realtime");
  EXPECT_STREQ(ManufacturerName(0x41 | 0x80), "Roland") << "only the low 7 bits count";
  EXPECT_STREQ(ManufacturerName(0x00), "Sysex ID $00");
  EXPECT_STREQ(ManufacturerName(0x6A), "Sysex ID $6A");
}

struct CheckCase {
  Bytes message;
  // -1 for a message without faults, 0 for one with any.
  std::int32_t result;
  std::vector<std::string> faults;
};

TEST(CheckSysex, FindsEachFaultInOrderAtAnyLength) {
  const Bytes roland = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  Bytes badSum = roland;
  // Offset 9, just before $F7, holds the checksum of the four bytes at offsets 5 to 8.
  badSum[9] = 0x40;
  // Faults are listed in the order start, end, status bytes, checksum. A wrong first byte is not
  // reported as a status byte too: 0x90 in front gives only the start and end faults. Two status
  // bytes inside a message give one fault, not two.
  const std::vector<CheckCase> cases = {
      {roland, -1, {}},
      {badSum, 0, {"Roland checksum mismatch"}},
      {{0x90, 0x3C, 0x7F}, 0, {"Sysex didn't start with $F0", "Sysex didn't end with $F7"}},
      {{0xF0, 0x43, 0x80, 0x90, 0xF7}, 0, {"Sysex contains status bytes"}},
      {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, -1, {}},
      // Truncated messages: every offset the checks read must exist.
      {{}, 0, {"Sysex didn't start with $F0", "Sysex didn't end with $F7"}},
      {{0xF0}, 0, {"Sysex didn't end with $F7"}},
      {{0xF7}, 0, {"Sysex didn't start with $F0"}},
      {{0xF0, 0xF7}, -1, {}},
      {{0xF0, 0x41}, 0, {"Sysex didn't end with $F7", "Roland checksum mismatch"}},
      {{0xF0, 0x41, 0xF7}, 0, {"Roland checksum mismatch"}},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7}, 0, {"Roland checksum mismatch"}},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, -1, {}},
  };
  for (const CheckCase& c : cases) {
    std::vector<std::string> faults;
    EXPECT_EQ(CheckSysex(c.message, &faults), c.result) << testing::PrintToString(c.message);
    EXPECT_EQ(faults, c.faults) << testing::PrintToString(c.message);
    EXPECT_EQ(CheckSysex(c.message, nullptr), c.result) << "without a fault list";
  }
}

TEST(SysexChecksum, AddsOrXorsSevenBits) {
  const Bytes data = {0x40, 0x00, 0x7F, 0x00};
  const Bytes small = {0x01, 0x02, 0x03};
  // 0x40 + 0x7F = 0xBF, whose low 7 bits are 0x3F, and 0x80 - 0x3F = 0x41.
  EXPECT_EQ(SysexChecksum(0, data), 0x41);
  // 1 xor 2 is 3, and 3 xor 3 is 0.
  EXPECT_EQ(SysexChecksum(1, small), 0x00);
  EXPECT_EQ(SysexChecksum(1, Bytes{0xC5}), 0x45);
  // A sum of 0 must give 0 and not 0x80, which would be a status byte inside the message.
  EXPECT_EQ(SysexChecksum(0, Bytes{}), 0);
  EXPECT_EQ(SysexChecksum(1, Bytes{}), 0);
  EXPECT_EQ(SysexChecksum(2, data), 0) << "unknown kinds give 0";
  EXPECT_EQ(SysexChecksum(0, Bytes{0x80}), 0) << "the sum wraps at 8 bits";
}

TEST(RolandChecksumRange, IsEmptyForMessagesTooShortToHoldOne) {
  for (std::size_t size = 0; size < kShortestRolandMessage; ++size) {
    EXPECT_TRUE(RolandChecksumRange(Bytes(size, 0x41)).empty()) << size;
  }
  EXPECT_EQ(RolandChecksumRange(Bytes(7, 0)).size(), 0u);
  // Five bytes come before the summed data and two after it, the checksum and $F7, so 11 - 7 = 4.
  EXPECT_EQ(RolandChecksumRange(Bytes(11, 0)).size(), 4u);
}

TEST(HexTextToBytes, ReadsPairsQuotesAndStopsAtTheEnd) {
  // A space does not end a half byte: in "f0 7F" the 0 waits across it and pairs with the 7, and
  // the F left over at the end is dropped. Between quotes a character stands for its own code, so
  // 'A' gives 0x41. The return value is the number of bytes written.
  const struct {
    const char* text;
    char mode;
    Bytes bytes;
  } cases[] = {
      {"F0,7F,01,01", '>', {0xF0, 0x7F, 0x01, 0x01}},
      {"F0 'A' 7", '>', {0xF0, 0x41}},
      {"f0 7F", '>', {0x07}},             // lower case is no digit: 0 pairs with 7
      {"F0'", '>', {0xF0}},               // a quote as the last character
      {"F'A", '>', {0x41}},               // a quote drops a half byte
      {"'A", '>', {0x41}},                // no closing quote
      {"F", '>', {}},
      {"", '>', {}},
      {"F0F7", '<', {}},                  // other modes write nothing
  };
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(HexTextToBytes(c.text, c.mode, out), static_cast<std::int32_t>(c.bytes.size())) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(FindSysexEnd, FindsTheFirstEndByte) {
  // The result is an offset counted from 0, or -1 when there is no end byte.
  EXPECT_EQ(FindSysexEnd(Bytes{0xF0, 0x01, 0xF7, 0xF7}), 2);
  EXPECT_EQ(FindSysexEnd(Bytes{0xF0, 0x01}), -1);
  EXPECT_EQ(FindSysexEnd(Bytes{}), -1);
}

TEST(SysexDeviceInfo, ReadsTheModelWhereEachMakerKeepsIt) {
  // The maker byte at offset 1 decides where the model is read: offset 2 for 0x0F, 3 for 0x41 and
  // 0x33, 4 for 0x47 and 5 for 0x40. A value that cannot be read is -1, which SysexDeviceName
  // accepts and answers with the fallback name.
  const struct {
    Bytes message;
    std::int32_t manufacturer;
    std::int32_t model;
    const char* name;
  } cases[] = {
      {{0xF0, 0x41, 0x10, 0x16, 0x12}, 0x41, 0x16, "MT32/D5/D10"},
      {{0xF0, 0x0F, 0x01}, 0x0F, 0x01, "Mirage"},
      {{0xF0, 0x40, 0x00, 0x20, 0x00, 0x03}, 0x40, 0x03, "K1/K1m/K1r"},
      {{0xF0, 0x47, 0x00, 0x00, 0x45}, 0x47, 0x45, "MPC-60"},
      {{0xF0, 0x33, 0x00, 0x04}, 0x33, 0x04, "Nordlead"},
      {{0xF0, 0x43, 0x10, 0x4C}, 0x43, -1, "Unlisted Device"},
      // Too short for the model's position: no model, nothing read past the end.
      {{0xF0, 0x40, 0x00}, 0x40, -1, "Unlisted Device"},
      {{0xF0, 0x41}, 0x41, -1, "Unlisted Device"},
      {{0xF0}, -1, -1, "Unlisted Device"},
      {{}, -1, -1, "Unlisted Device"},
  };
  for (const auto& c : cases) {
    const SysexDevice device = SysexDeviceInfo(c.message);
    EXPECT_EQ(device.manufacturer, c.manufacturer) << testing::PrintToString(c.message);
    EXPECT_EQ(device.model, c.model) << testing::PrintToString(c.message);
    EXPECT_STREQ(SysexDeviceName(device.manufacturer, device.model), c.name);
  }
}

}  // namespace
}  // namespace velto
