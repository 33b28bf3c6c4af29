#pragma once
// The catalogue of effect types: the eighteen built-in effects in menu
// order, and the VST type, which is known but not listed.
#include <array>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "plugins/base/EffectInstance.h"

namespace velto {

inline constexpr std::int32_t kBuiltInEffectCount = 18;
inline constexpr std::int32_t kMaxEffectParams = 4;

struct CatalogueEntry {
  const char* menuName;
  FourCC code;
  std::array<const char*, kMaxEffectParams> paramNames;  // numbers 20 on; null past the last
  std::int32_t paramCount;    // what ParamCount answers
  std::int32_t storedParams;  // numbers 20 on that GetParam and SetParam keep
  bool unnamedIsQuestion;     // ParamName of a number it lacks gives "?" (not none)
};

// The entry of a code, or null for a code the catalogue does not know.
const CatalogueEntry* FindCatalogueEntry(FourCC code);

// Size of an instance of the code and its init function; false for a code
// it does not know.
bool EffectTypeInfo(FourCC code, std::int32_t& size, EffectInitFn& init);

// Index 0 to 17: that entry into names[0] and codes[0], 1. Index -1: all
// eighteen in menu order, 18. Any other index: nothing, 0.
std::int32_t EffectTypeList(std::int32_t index, const char** names, FourCC* codes);

// The effect menu of the mixing desk's slot chooser, in menu order.
struct EffectMenuItem {
  const char* name;
  FourCC code;
};
std::array<EffectMenuItem, kBuiltInEffectCount> EffectMenu();

}  // namespace velto
