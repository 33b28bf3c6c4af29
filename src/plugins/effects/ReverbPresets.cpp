// The reverbs' preset menu: five presets per variant, random variations of
// the lengths, fresh random lengths, and the previous lengths.
#include <algorithm>
#include <array>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "kernel/bytes/Integers.h"
#include "kernel/bytes/Random.h"
#include "plugins/effects/Reverbs.h"

namespace velto {
namespace {

struct Preset {
  const char* name;
  ReverbLengths lengths;  // the variant's first 4, 9 or 15 count
};

// Lengths not listed are 0. They never reach an instance, because ChooseReverbMenuRow copies only
// the variant's count.
constexpr std::array<Preset, kReverbPresetCount> kLitePresets{{
    {"Club House", {1669, 1291, 3877, 2999}},
    {"Shiny Room", {2111, 587, 2857, 3539}},
    {"Bath Room", {739, 409, 1759, 1973}},
    {"InDust", {877, 857, 4357, 3119}},
    {"Storage Room", {641, 2707, 3607, 2887}},
}};
constexpr std::array<Preset, kReverbPresetCount> kTwiLitePresets{{
    {"Large Hall", {2837, 4703, 4703, 2267, 1973, 1459, 1277, 1171, 787}},
    {"Concert Hall", {3209, 4391, 4663, 2579, 2203, 1499, 1409, 1319, 1013}},
    {"Basement", {3989, 1901, 3251, 2861, 419, 1277, 73, 733, 97}},
    {"Market Place", {4049, 3037, 4591, 2861, 149, 389, 1039, 1459, 1801}},
    {"Banana Store", {4019, 2719, 3163, 4877, 461, 181, 251, 1709, 631}},
}};
constexpr std::array<Preset, kReverbPresetCount> kDeepPresets{{
    {"Large Hall", {1987, 2999, 4391, 1669, 2053, 2917, 157, 173, 353, 223, 457, 761, 1123, 499, 1559}},
    {"Concert Hall", {4349, 1231, 1033, 2293, 4111, 2917, 241, 191, 389, 653, 1973, 1931, 673, 2579, 2543}},
    {"Old School", {4483, 4721, 3163, 4637, 3733, 4783, 229, 347, 211, 257, 1747, 293, 2099, 1523, 821}},
    {"Ambient Room I", {2473, 3221, 1019, 859, 1481, 3643, 283, 797, 3299, 157, 2333, 3109, 929, 2371, 1481}},
    {"Ambient Room II", {4721, 983, 1103, 1091, 3779, 4639, 191, 331, 191, 11, 1657, 317, 2857, 1229, 1171}},
}};

// What the "Previous ..." row offers before any other choice has filled the list.
constexpr ReverbLengths kStartPrevious{1433, 1601, 1867, 2053, 2251, 2399, 347, 113, 37, 59, 53, 43, 37, 29, 19};

// Shared by every reverb for the whole run (GUI thread).
ReverbLengths& Previous() {
  static ReverbLengths previous = kStartPrevious;
  return previous;
}

const std::array<Preset, kReverbPresetCount>& PresetsOf(ReverbVariant variant) {
  switch (variant) {
    case ReverbVariant::Lite: return kLitePresets;
    case ReverbVariant::TwiLite: return kTwiLitePresets;
    case ReverbVariant::Deep: return kDeepPresets;
  }
  return kDeepPresets;
}

// Odd, then the next prime at or above; never past 4999 (itself prime).
std::int16_t NextPrimeFrom(std::int32_t v) {
  // Starting odd lets the search step by 2 and test odd numbers only: 1700 becomes 1701 and ends
  // at 1709. Callers pass values well above 2, the one even prime.
  if (v % 2 == 0) ++v;
  while (!IsPrime(v)) v += 2;
  return static_cast<std::int16_t>(v);
}

std::int16_t Varied(std::int16_t length) {
  // The limits are primes themselves, so a value held at either end is returned as it is. Length
  // 1669 with a draw of 150 gives 1719, then the prime 1721; length 11 with a draw of 0 gives -89,
  // held at 11.
  const std::int32_t v = std::clamp<std::int32_t>(length + Random(200) - 100, kShortestReverbLine, kLongestReverbLine);
  return NextPrimeFrom(v);
}

// The old length is ignored; the parameter is there so that Remade can call Fresh and Varied
// alike. A draw of 0 gives 99, then the prime 101.
std::int16_t Fresh(std::int16_t) { return NextPrimeFrom(Random(4900) + 99); }

// Each length in turn goes to the previous list and is replaced.
template <class Make>
ReverbLengths Remade(ReverbLengths lengths, std::int32_t count, Make make) {
  for (std::int32_t i = 0; i < count; ++i) {
    // Saved before the next line overwrites it. Entries from `count` on stay as they were, both in
    // the previous list and in the result.
    Previous()[static_cast<std::size_t>(i)] = lengths[static_cast<std::size_t>(i)];
    lengths[static_cast<std::size_t>(i)] = make(lengths[static_cast<std::size_t>(i)]);
  }
  return lengths;
}

}  // namespace

const char* const* ReverbMenuTexts(FourCC code) {
  // Built on the first call and kept for the whole run, so the pointers handed out stay valid. The
  // first index is the numeric value of ReverbVariant, both when filling and when looking up;
  // reordering that enum changes nothing only if both casts stay in step.
  static std::array<std::array<const char*, 9>, 3> texts = [] {
    std::array<std::array<const char*, 9>, 3> all{};
    for (std::size_t v = 0; v < all.size(); ++v) {
      const auto& presets = PresetsOf(static_cast<ReverbVariant>(v));
      for (std::size_t p = 0; p < presets.size(); ++p) all[v][p] = presets[p].name;
      // This row does nothing when chosen: ChooseReverbMenuRow returns without touching any
      // lengths.
      all[v][5] = "#";
      all[v][kVariationRow] = "Variation ...";
      all[v][kAnotherRow] = "Another ...";
      all[v][kPreviousRow] = "Previous ...";
    }
    return all;
  }();
  return texts[static_cast<std::size_t>(VariantOf(code))].data();
}

void ChooseReverbMenuRow(AudioPlugIn& instance, std::int32_t row) {
  const ReverbVariant variant = VariantOf(instance.type);
  const std::int32_t count = VariantLengths(variant);
  // A copy: the instance changes only through SetReverbLengths at the end, which limits the
  // lengths and passes them to the render thread.
  ReverbLengths lengths = GetReverbLengths(instance);
  if (row >= 0 && row < kReverbPresetCount) {
    const ReverbLengths& preset = PresetsOf(variant)[static_cast<std::size_t>(row)].lengths;
    // The current lengths have to be saved before the preset replaces them, or "Previous ..."
    // could not bring them back.
    std::copy_n(lengths.begin(), count, Previous().begin());
    std::copy_n(preset.begin(), count, lengths.begin());
  } else if (row == kVariationRow) {
    lengths = Remade(lengths, count, Varied);
  } else if (row == kAnotherRow) {
    lengths = Remade(lengths, count, Fresh);
  } else if (row == kPreviousRow) {
    // A swap, so choosing this row twice restores the starting lengths. The list is common to all
    // variants: a Lite Reverb swaps the first 4 entries only, and these may come from a Deep
    // Reverb.
    std::swap_ranges(lengths.begin(), lengths.begin() + count, Previous().begin());
  } else {
    // Any other row leaves the instance and the previous list alone and publishes nothing.
    return;
  }
  SetReverbLengths(instance, lengths);
}

void ShowReverbPresetMenu(AudioPlugIn& instance, std::int32_t y, std::int32_t x) {
  const char* const* texts = ReverbMenuTexts(instance.type);
  const std::vector<const char*> rows(texts, texts + 9);
  // The answer goes on unchecked, since a number that matches no row has no effect there.
  ChooseReverbMenuRow(instance, ChooseFromListV(y, x, nullptr, rows));
}

void ResetPreviousReverbLengths() { Previous() = kStartPrevious; }
ReverbLengths PreviousReverbLengths() { return Previous(); }

}  // namespace velto
