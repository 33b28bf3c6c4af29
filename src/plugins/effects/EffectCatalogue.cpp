/*
 * Holds the fixed table of effect types and answers questions about it by type code or by menu
 * position. Lookups by code go through FindRow and also reach the VST type; the list and the menu
 * stop before it, because its row stands last. Size and init function are not stored but asked
 * from the row's family when needed. The table is constant, so the pointers and names handed out
 * stay valid for the whole run and belong to no caller.
 */
#include "plugins/effects/EffectCatalogue.h"

#include "plugins/effects/BuiltInEffects.h"

namespace velto {
namespace {

// Keeps the family as a function to call, since the family functions are not constexpr and their
// results could not stand in a constexpr table.
struct CatalogueRow {
  CatalogueEntry entry;
  EffectFamily (*family)();
};

constexpr const char* kCutoffName = "Cutoff";
constexpr const char* kResonance = "Resonance";
constexpr const char* kQFactor = "Q Factor";
constexpr const char* kGain = "Gain";
// Shared by all seven cookbook filters. The rows whose formulas ignore the level carry the numbers
// 2 and 3, those that use it 3 and 3. Unused places are null.
constexpr std::array<const char*, kMaxEffectParams> kCookbookNames{kCutoffName, kQFactor, kGain, nullptr};
constexpr std::array<const char*, kMaxEffectParams> kReverbNames{"Reverb Time", "Reflecting", "Damping", nullptr};

// Menu order; the VST type last, outside the menu.
constexpr std::array<CatalogueRow, kBuiltInEffectCount + 1> kCatalogue{{
    {{"LowPass I", MakeCode("Lpf1"), {kCutoffName}, 1, 1, false}, SimpleFilterFamily},
    {{"LowPass II", MakeCode("Lpf2"), {kCutoffName, kResonance}, 2, 2, false}, SimpleFilterFamily},
    {{"LowPass III", MakeCode("MfLp"), kCookbookNames, 2, 3, false}, CookbookFilterFamily},
    {{"HiPass II", MakeCode("Hpf2"), {kCutoffName, kResonance}, 2, 2, false}, SimpleFilterFamily},
    {{"HiPass III", MakeCode("MfHp"), kCookbookNames, 2, 3, false}, CookbookFilterFamily},
    {{"BandPass Filter", MakeCode("MfBp"), kCookbookNames, 2, 3, false}, CookbookFilterFamily},
    {{"Notch Filter", MakeCode("MfBr"), kCookbookNames, 2, 3, false}, CookbookFilterFamily},
    {{"Parametric EQ", MakeCode("MfEq"), kCookbookNames, 3, 3, false}, CookbookFilterFamily},
    {{"Low Shelver", MakeCode("MfLs"), kCookbookNames, 3, 3, false}, CookbookFilterFamily},
    {{"Hi Shelver", MakeCode("MfHs"), kCookbookNames, 3, 3, false}, CookbookFilterFamily},
    {{"Easy Delay", MakeCode("EDly"), {"Delay Time", "Feedback"}, 2, 2, false}, EasyDelayFamily},
    // "Treshold" is the program's own spelling, kept for the files and presets that name it.
    {{"Distor A", MakeCode("DstA"), {"Treshold", "Drive"}, 2, 2, false}, DistortionFamily},
    {{"Distor B", MakeCode("DstB"), {"Drive"}, 1, 2, false}, DistortionFamily},
    {{"Lo-Fi", MakeCode("LoFi"), {"Lo-Fi Samplerate", "Bit Reduction"}, 2, 2, true}, LoFiFamily},
    {{"Volume & Panning", MakeCode("VlPn"), {"Left Gain", "Left Panning", "Right Gain", "Right Panning"}, 4, 4, false},
     VolumePanningFamily},
    {{"Lite Reverb", MakeCode("Rvb1"), kReverbNames, 3, 3, false}, ReverbFamily},
    {{"TwiLite Reverb", MakeCode("Rvb2"), kReverbNames, 3, 3, false}, ReverbFamily},
    {{"Deep Reverb", MakeCode("Rvb3"), kReverbNames, 3, 3, false}, ReverbFamily},
    {{"VST PlugIn", kVstEffectType, {}, 0, 0, true}, VstEffectFamily},
}};

// Compares from the top, so a code entered twice would always find its first row. Returns null for
// an unknown code.
const CatalogueRow* FindRow(FourCC code) {
  for (const CatalogueRow& row : kCatalogue) {
    if (row.entry.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

// The entry returned lies in the table itself; callers must check for null but never free it.
const CatalogueEntry* FindCatalogueEntry(FourCC code) {
  const CatalogueRow* row = FindRow(code);
  return row != nullptr ? &row->entry : nullptr;
}

// For an unknown code it returns false and leaves size and init as they were, so they may only be
// used after true.
bool EffectTypeInfo(FourCC code, std::int32_t& size, EffectInitFn& init) {
  const CatalogueRow* row = FindRow(code);
  if (row == nullptr) return false;
  const EffectFamily family = row->family();
  size = family.size;
  init = family.init;
  return true;
}

// An index of -1 fills both arrays, which then need room for kBuiltInEffectCount elements; any
// other index writes one element at most. The result is the number written: 0 for an index out of
// range, which includes the VST row.
std::int32_t EffectTypeList(std::int32_t index, const char** names, FourCC* codes) {
  if (index == -1) {
    for (std::int32_t i = 0; i < kBuiltInEffectCount; ++i) {
      names[i] = kCatalogue[static_cast<std::size_t>(i)].entry.menuName;
      codes[i] = kCatalogue[static_cast<std::size_t>(i)].entry.code;
    }
    return kBuiltInEffectCount;
  }
  if (index < 0 || index >= kBuiltInEffectCount) return 0;
  names[0] = kCatalogue[static_cast<std::size_t>(index)].entry.menuName;
  codes[0] = kCatalogue[static_cast<std::size_t>(index)].entry.code;
  return 1;
}

// Builds the menu through EffectTypeList, so both always agree in order and content. The items are
// returned by value, but their names point to the table's strings.
std::array<EffectMenuItem, kBuiltInEffectCount> EffectMenu() {
  std::array<const char*, kBuiltInEffectCount> names{};
  std::array<FourCC, kBuiltInEffectCount> codes{};
  EffectTypeList(-1, names.data(), codes.data());
  std::array<EffectMenuItem, kBuiltInEffectCount> menu{};
  for (std::size_t i = 0; i < menu.size(); ++i) menu[i] = {names[i], codes[i]};
  return menu;
}

}  // namespace velto
