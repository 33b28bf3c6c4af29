/*
 * Hands out records from one static table by index, so a record's address stays good for the whole
 * run. Giving a record back only clears its in-use mark; the other flags are reset when it is next
 * taken.
 */
#include "plugins/vst/VstBinding.h"

#include <cstring>

#include <array>

namespace velto {
namespace {

std::array<VstBinding, kVstBindingCount>& Bindings() {
  static std::array<VstBinding, kVstBindingCount> bindings;
  return bindings;
}

}  // namespace

std::int32_t TakeVstBinding() {
  std::array<VstBinding, kVstBindingCount>& bindings = Bindings();
  for (std::int32_t i = 0; i < kVstBindingCount; ++i) {
    VstBinding& binding = bindings[static_cast<std::size_t>(i)];
    if (binding.inUse.load()) continue;
    binding.needsIdle.store(false);
    binding.isSynth.store(false);
    binding.switchedOff.store(false);
    binding.lastAutomatedParam.store(-1);
    binding.lastAutomatedValue.store(-1.0f);
    // Set last, so a record that reads as in use already has its flags reset. The caller fills in
    // the library path afterwards.
    binding.inUse.store(true);
    return i;
  }
  return -1;
}

void GiveBackVstBinding(std::int32_t index) {
  // An index of -1 from a failed take is accepted and does nothing.
  if (VstBinding* binding = VstBindingAt(index)) binding->inUse.store(false);
}

VstBinding* VstBindingAt(std::int32_t index) {
  if (index < 0 || index >= kVstBindingCount) return nullptr;
  return &Bindings()[static_cast<std::size_t>(index)];
}

std::int32_t SwitchOffVstBindingsOf(const char* libraryPath) {
  std::int32_t count = 0;
  for (VstBinding& binding : Bindings()) {
    // Free records still hold their last path, so the in-use test must come first.
    if (!binding.inUse.load() || std::strncmp(binding.library, libraryPath, kPlugInPathSize) != 0) continue;
    binding.switchedOff.store(true);
    ++count;
  }
  return count;
}

}  // namespace velto
