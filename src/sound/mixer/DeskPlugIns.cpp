/*
 * Keeps one program-wide table of the desk's plug-in calls, which starts with do-nothing
 * functions, is replaced whole by an install and refilled by a reset.
 */
#include "sound/mixer/DeskPlugIns.h"

namespace velto {
namespace {

MixingDeskSeams StandIns() {
  MixingDeskSeams seams{};
  seams.chooseSlotPlugIn = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; };
  seams.openSlotEditor = [](std::int32_t, PlayerId, bool) {};
  seams.closePlugInEditor = [] {};
  seams.instrumentOutputs = [](AudioPlugIn*) { return 0; };
  return seams;
}

MixingDeskSeams& Installed() {
  static MixingDeskSeams seams = StandIns();
  return seams;
}

}  // namespace

MixingDeskSeams& TheMixingDeskSeams() { return Installed(); }
// Copies the table, so the caller's own may go afterwards.
void InstallMixingDeskSeams(const MixingDeskSeams& seams) { Installed() = seams; }
void ResetMixingDeskSeams() { Installed() = StandIns(); }

}  // namespace velto
