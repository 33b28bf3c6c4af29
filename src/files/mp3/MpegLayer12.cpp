// Layers I and II: bit allocation, scale factors and the requantised subband
// samples of one unit (three layer I frames or one layer II frame).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/mp3/MpegAudioStream.h"

namespace velto {

// A layer II allocation table: per subband the allocation bits and, per
// allocation value, the quantisation class (-1 none).
struct Layer2Table {
  int coded;
  std::int8_t bits[32];
  // Value 0 stays at -1 because MakeTable fills from value 1. Rows at or above coded keep zeros,
  // which would read as class 0, so index only below coded.
  std::int8_t classes[32][16];
};

namespace {

// A sample is (code - offset) * step * scale factor. Step is 2 / levels, so the results lie
// between -1 and 1 before scaling.
struct QuantClass {
  int levels;   // grouped: levels of each of the three samples; 0 ungrouped
  int bits;     // bits per code word (grouped) or per sample
  int offset;
  float step;
};

struct Layer12Tables {
  float scaleFactors[64];
  float layer1Steps[16];
  QuantClass classes[17];
  Layer2Table tables[5];  // B.2a, B.2b, B.2c, B.2d, and the lower sampling rates
};

// Quantisation class of a number of levels.
int ClassOfLevels(int levels) {
  // 3 and 5 need cases of their own: 3 is also 2^2 - 1, and the default would give it class 2,
  // which belongs to 9 levels.
  switch (levels) {
    case 3: return 0;
    case 5: return 1;
    case 9: return 2;
    // 7 levels: 7 + 1 = 8 has three trailing zero bits, hence class 3, which also is its bits per
    // sample.
    default: return std::countr_zero(static_cast<unsigned>(levels + 1));  // 2^i - 1 levels: class i
  }
}

// A stretch of neighbouring subbands with the same allocation; levels holds 2^bits - 1 entries,
// since value 0 means no samples.
struct BandRun {
  int count;
  int bits;
  std::initializer_list<int> levels;  // by allocation value 1..
};

// Lays the runs end to end from subband 0. Their counts must add up to at most 32, the size of the
// arrays.
Layer2Table MakeTable(std::initializer_list<BandRun> runs) {
  Layer2Table table{};
  int sb = 0;
  for (const BandRun& run : runs) {
    for (int i = 0; i < run.count; ++i, ++sb) {
      table.bits[sb] = static_cast<std::int8_t>(run.bits);
      std::fill(std::begin(table.classes[sb]), std::end(table.classes[sb]), std::int8_t{-1});
      int value = 1;
      for (int levels : run.levels) table.classes[sb][value++] = static_cast<std::int8_t>(ClassOfLevels(levels));
    }
  }
  table.coded = sb;
  return table;
}

const Layer12Tables& TheLayer12Tables() {
  static const Layer12Tables tables = [] {
    Layer12Tables t{};
    // Every three indices halve the factor: index 0 gives 2, index 3 gives 1, index 6 gives 0.5.
    for (int i = 0; i < 63; ++i) t.scaleFactors[i] = static_cast<float>(std::pow(2.0, 1.0 - i / 3.0));
    t.scaleFactors[63] = 0.0f;
    for (int a = 0; a < 16; ++a) t.layer1Steps[a] = static_cast<float>(2.0 / (std::pow(2.0, a + 1) - 1));
    // Three samples share one word: 3 levels make 27 combinations in 5 bits, 5 make 125 in 7, and
    // 9 make 729 in 10.
    t.classes[0] = {3, 5, 1, 2.0f / 3};
    t.classes[1] = {5, 7, 2, 2.0f / 5};
    t.classes[2] = {9, 10, 4, 2.0f / 9};
    // Class 3 has 3 bits, offset 3 and step 2/7, so codes 0 to 6 become -3 to 3.
    for (int i = 3; i <= 16; ++i)
      t.classes[i] = {0, i, (1 << (i - 1)) - 1, static_cast<float>(2.0 / ((1 << i) - 1))};
    const std::initializer_list<int> high = {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
    const std::initializer_list<int> middle = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
    const std::initializer_list<int> low = {3, 5, 7, 9, 15, 31, 65535};
    const std::initializer_list<int> top = {3, 5, 65535};
    const std::initializer_list<int> narrowHigh = {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
    const std::initializer_list<int> narrowLow = {3, 5, 9, 15, 31, 63, 127};
    t.tables[0] = MakeTable({{3, 4, high}, {8, 4, middle}, {12, 3, low}, {4, 2, top}});
    t.tables[1] = MakeTable({{3, 4, high}, {8, 4, middle}, {12, 3, low}, {7, 2, top}});
    t.tables[2] = MakeTable({{2, 4, narrowHigh}, {6, 3, narrowLow}});
    t.tables[3] = MakeTable({{2, 4, narrowHigh}, {10, 3, narrowLow}});
    t.tables[4] = MakeTable({{4, 4, {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}},
                             {7, 3, {3, 5, 9, 15, 31, 63, 127}},
                             {19, 2, {3, 5, 9}}});
    return t;
  }();
  return tables;
}

const Layer2Table& Layer2TableFor(const MpegHeader& header) {
  const Layer12Tables& t = TheLayer12Tables();
  if (header.version != kMpeg1) return t.tables[4];
  const int rate = MpegSampleRate(header.version, header.sampleRateIndex);
  const int channels = header.mode == kModeSingle ? 1 : 2;
  // Thresholds below are in kbit/s for each channel: 192000 bit/s in two channels gives 96.
  const int perChannel = MpegBitRate(header) / 1000 / channels;
  // The order of these tests matters: each later one relies on the earlier ones having failed.
  if ((rate == 48000 && perChannel > 55) || (perChannel > 55 && perChannel <= 80)) return t.tables[0];
  if (rate != 48000 && perChannel >= 96) return t.tables[1];
  if (rate == 32000 || perChannel > 48) return t.tables[3];
  return t.tables[2];
}

// The first subband whose samples are shared by both channels. Joint stereo gives 4, 8, 12 or 16,
// cut to the table's size; a single channel gives 0, so layer II reads each of its subbands
// through the shared path.
int BoundOf(const MpegHeader& header, int all) {
  if (header.mode == kModeJoint) return std::min(all, 4 * (header.modeExtension + 1));
  return header.mode == kModeSingle ? 0 : all;
}

}  // namespace

void MpegAudioStream::SetLayer12UnitSize(std::int32_t averageBitRate) {
  TheLayer12Tables();
  if (averageBitRate == 0) return;
  const bool layer1 = reference_.layer == kMpegLayer1;
  slotSize_ = layer1 ? 4 : 1;
  // A unit is 1152 samples: 1152 / 32 = 36 for the 4-byte slots of layer I, 1152 / 8 = 144 for the
  // single bytes of layer II.
  const std::int64_t product = static_cast<std::int64_t>(layer1 ? 36 : 144) * averageBitRate;
  // Layer II at 128000 bit/s and 44100 Hz: 18432000 / 44100 gives 417 slots and a remainder of
  // 42300.
  slotsPerUnit_ = static_cast<std::int32_t>(product / sampleRate_);
  slotRemainder_ = static_cast<std::int32_t>(product % sampleRate_);
}

void MpegAudioStream::DecodeLayer1Frame(int part) {
  const Layer12Tables& tables = TheLayer12Tables();
  const int channels = header_.mode == kModeSingle ? 1 : 2;
  const int bound = header_.mode == kModeSingle ? 32 : BoundOf(header_, 32);
  UseInputBits();
  for (int sb = 0; sb < 32; ++sb) {
    if (sb < bound) {
      for (int ch = 0; ch < channels; ++ch) allocation_[ch][sb] = static_cast<std::int32_t>(ReadBits(4));
    } else {
      // Both channels get the shared allocation, because each still reads a scale factor of its
      // own.
      allocation_[0][sb] = allocation_[1][sb] = static_cast<std::int32_t>(ReadBits(4));
    }
  }
  // Scale factors follow all the allocations. A subband without allocation keeps a stale factor,
  // which the sample loop ignores.
  for (int sb = 0; sb < 32; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (allocation_[ch][sb] != 0) scale_[ch][0][sb] = tables.scaleFactors[ReadBits(6)];
  for (int slot = 0; slot < 12; ++slot) {
    for (int sb = 0; sb < 32; ++sb) {
      const int shared = sb >= bound ? 1 : channels;
      for (int ch = 0; ch < shared; ++ch) {
        const int a = allocation_[ch][sb];
        float value = 0;
        if (a != 0) {
          const auto code = static_cast<int>(ReadBits(a + 1));
          // With a = 2 the code has 3 bits: code 6 gives 6 - 4 + 1 = 3, times 2/7.
          value = static_cast<float>(code - (1 << a) + 1) * tables.layer1Steps[a];
        }
        // A shared code goes to every channel, each with its own scale factor; otherwise only to
        // ch.
        for (int c = ch; c < (shared == 1 ? channels : ch + 1); ++c)
          subbands_[c][12 * part + slot][sb] = allocation_[c][sb] != 0 ? value * scale_[c][0][sb] : 0.0f;
      }
    }
  }
}

void MpegAudioStream::DecodeLayer1Unit() {
  for (int part = 0; part < 3; ++part) {
    // Part 0 uses the header already held; the later frames parse theirs, and a failure ends the
    // unit at slot 12 or 24.
    if (part > 0 && !ParseHeader(false)) {
      EndUnitAt(12 * part);
      return;
    }
    const std::int32_t frameEnd = frameStartBit_ + FrameBytes() * 8;
    DecodeLayer1Frame(part);
    NoteFrameChannels(12 * part, 12);
    // Moves to the frame's end however many bits the samples took, so that the next header is
    // looked for there.
    inputBit_ = frameEnd;
  }
}

void MpegAudioStream::ReadLayer2Allocation(const Layer2Table& table, int bound, int coded) {
  const int channels = header_.mode == kModeSingle ? 1 : 2;
  for (int sb = 0; sb < coded; ++sb) {
    const int bits = table.bits[sb];
    if (sb < bound) {
      // Here allocation_ holds the class, not the coded value as in layer I: 0 is a valid class
      // and -1 means no samples.
      for (int ch = 0; ch < channels; ++ch) allocation_[ch][sb] = table.classes[sb][ReadBits(bits)];
    } else {
      allocation_[0][sb] = allocation_[1][sb] = table.classes[sb][ReadBits(bits)];
    }
  }
  for (int sb = 0; sb < coded; ++sb)
    for (int ch = 0; ch < channels; ++ch)
      if (allocation_[ch][sb] >= 0) scaleSelect_[ch][sb] = static_cast<std::int32_t>(ReadBits(2));
  const Layer12Tables& tables = TheLayer12Tables();
  for (int sb = 0; sb < coded; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      const int cls = allocation_[ch][sb];
      if (cls < 0) continue;
      int index[3] = {};
      // Three parts of the unit share factors by this code: 0 sends three, 1 joins the first two,
      // 2 sends one for all, 3 joins the last two.
      switch (scaleSelect_[ch][sb]) {
        case 0: for (int& i : index) i = static_cast<int>(ReadBits(6)); break;
        case 1: index[0] = index[1] = static_cast<int>(ReadBits(6)); index[2] = static_cast<int>(ReadBits(6)); break;
        case 2: index[0] = index[1] = index[2] = static_cast<int>(ReadBits(6)); break;
        default: index[0] = static_cast<int>(ReadBits(6)); index[1] = index[2] = static_cast<int>(ReadBits(6)); break;
      }
      // The class's step is folded in here, so ReadLayer2Samples needs a single multiplication.
      for (int part = 0; part < 3; ++part) scale_[ch][part][sb] = tables.scaleFactors[index[part]] * tables.classes[cls].step;
    }
  }
}

void MpegAudioStream::ReadLayer2Samples(int coded, int bound, int granule) {
  const Layer12Tables& tables = TheLayer12Tables();
  const int channels = header_.mode == kModeSingle ? 1 : 2;
  // Each part covers four granules of three slots: granule 7 writes slots 21 to 23 with the
  // factors of part 1.
  const int part = granule / 4;
  for (int sb = 0; sb < coded; ++sb) {
    const int shared = sb >= bound ? 1 : channels;
    for (int ch = 0; ch < shared; ++ch) {
      const int cls = allocation_[ch][sb];
      int values[3] = {};
      if (cls >= 0) {
        const QuantClass& q = tables.classes[cls];
        if (q.levels != 0) {
          auto word = static_cast<int>(ReadBits(q.bits));
          for (int& v : values) {
            // The first sample is the lowest digit. With 3 levels, word 17 gives digits 2, 2, 1
            // and values 1, 1, 0.
            v = word % q.levels - q.offset;
            word /= q.levels;
          }
        } else {
          for (int& v : values) v = static_cast<int>(ReadBits(q.bits)) - q.offset;
        }
      }
      for (int c = ch; c < (shared == 1 ? channels : ch + 1); ++c)
        for (int k = 0; k < 3; ++k)
          subbands_[c][3 * granule + k][sb] = cls >= 0 ? static_cast<float>(values[k]) * scale_[c][part][sb] : 0.0f;
    }
  }
  // Subbands the table does not code are cleared, or samples of an earlier unit would remain.
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = coded; sb < 32; ++sb)
      for (int k = 0; k < 3; ++k) subbands_[ch][3 * granule + k][sb] = 0.0f;
}

void MpegAudioStream::DecodeLayer2Unit() {
  const Layer2Table& table = Layer2TableFor(header_);
  const int bound = BoundOf(header_, table.coded);
  const std::int32_t frameEnd = frameStartBit_ + FrameBytes() * 8;
  UseInputBits();
  // Must run before the granules, which depend on its classes and factors and on the bit position
  // it leaves.
  ReadLayer2Allocation(table, bound, table.coded);
  for (int granule = 0; granule < 12; ++granule) ReadLayer2Samples(table.coded, bound, granule);
  NoteFrameChannels(0, kMpegSlots);
  inputBit_ = frameEnd;
}

}  // namespace velto
