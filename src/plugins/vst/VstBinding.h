#pragma once
// What the host callback needs to know about the instance a plug-in belongs
// to. A VsFx instance lives in the object memory and moves when it is
// compacted, so the plug-in's `user` field points at one of these records,
// which never move, and the instance keeps its record's index. Records are
// taken and given back on the GUI thread; the flags are read and written
// from any thread.
#include <atomic>
#include <cstdint>

#include "plugins/vst/PlugInDatabase.h"

namespace velto {

struct VstBinding {
  std::atomic<bool> inUse{false};
  std::atomic<bool> needsIdle{false};  // audioMasterNeedIdle, cleared by the idle pass
  std::atomic<bool> isSynth{false};
  // The last automation the host recorded (-1 and -1.0 after a reset).
  std::atomic<std::int32_t> lastAutomatedParam{-1};
  std::atomic<float> lastAutomatedValue{-1.0f};
  // The library's path, written when the record is taken (before the
  // plug-in is rendered): a fault inside the plug-in names it.
  char library[kPlugInPathSize] = {};
  // Set when a call into the plug-in did not return in time: the render
  // passes it by (its slot silent) should it ever come back.
  std::atomic<bool> switchedOff{false};
};

inline constexpr std::int32_t kVstBindingCount = 256;

// A free record, or -1 when every one is taken.
std::int32_t TakeVstBinding();
void GiveBackVstBinding(std::int32_t index);
// Null for an index outside the table.
VstBinding* VstBindingAt(std::int32_t index);
// Switches off every binding in use of the library at `libraryPath`; the
// number switched off.
std::int32_t SwitchOffVstBindingsOf(const char* libraryPath);

}  // namespace velto
