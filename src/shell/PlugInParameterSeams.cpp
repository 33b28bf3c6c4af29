#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

bool NoName(AudioPlugIn*, std::int32_t, char*) { return false; }
std::int32_t NoParameters(AudioPlugIn*) { return 0; }
void NoPlugInsToIdle() {}

constexpr PlugInParameterSeams kStandIns{
    .parameterName = NoName, .parameterCount = NoParameters, .idlePlugIns = NoPlugInsToIdle};

}  // namespace

// Returns the live table, so install and reset show through references already held.
PlugInParameterSeams& ThePlugInParameterSeams() {
  static PlugInParameterSeams seams = kStandIns;
  return seams;
}
void InstallPlugInParameterSeams(const PlugInParameterSeams& seams) { ThePlugInParameterSeams() = seams; }
void ResetPlugInParameterSeams() { ThePlugInParameterSeams() = kStandIns; }

}  // namespace velto
