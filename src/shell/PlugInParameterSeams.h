#pragma once
// What the shell needs of the plug-in host to name controllers: the names
// and the count of a plug-in's parameters. Effect parameters are numbered as
// the host numbers them: 0 to 3 the common ones (wet/dry, gain, balance,
// bypass), the effect's own from 20. The stand-ins name nothing and count 0.
#include <cstdint>

namespace velto {

struct AudioPlugIn;

inline constexpr std::int32_t kFirstOwnParameter = 20;

struct PlugInParameterSeams {
  // Writes the name of parameter `number` (at most 255 characters); false
  // when the plug-in has no parameter of that number.
  bool (*parameterName)(AudioPlugIn* instance, std::int32_t number, char* text);
  // The number of the plug-in's own parameters (effects and instruments).
  std::int32_t (*parameterCount)(AudioPlugIn* instance);
  // The control panel's periodic redraw: the idle calls plug-ins asked for
  // and what they asked of the GUI thread from other threads.
  void (*idlePlugIns)();
};

PlugInParameterSeams& ThePlugInParameterSeams();
void InstallPlugInParameterSeams(const PlugInParameterSeams& seams);
void ResetPlugInParameterSeams();

}  // namespace velto
