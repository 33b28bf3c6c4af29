/*
 * Forwards the sound windows' calls to the realtime settings, the sampler reset and the program
 * template table, and keeps no state of its own.
 */
#include "realtime/door/SoundState.h"

#include "model/objects/Program.h"
#include "realtime/core/EngineRate.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {

double EngineSampleRate() { return EngineRate(); }
bool EngineAudioDisabled() { return DisableAudio != 0; }
std::int32_t GlobalInterpolationType() { return InterpolationType; }
void SetGlobalInterpolationType(std::int32_t type) { InterpolationType = type; }
void EngineResetSampler() { ResetAudioEngine(); }

const char* ProgramModusName(std::int32_t modus) {
  return modus >= 0 && modus < kProgramTemplateCount ? ProgramTemplateAt(modus).name : "";
}

std::int32_t ProgramModusIndex(const Program& program) {
  // A program without zones matches no layout, so the four counts are not compared at all.
  if (program.zoneCount == 0) return -1;
  for (std::int32_t i = 0; i < kProgramTemplateCount; ++i) {
    const ProgramTemplate& t = ProgramTemplateAt(i);
    // All four values must agree, and the first template that fits gives the index. A program
    // whose layout was changed by hand in one of them gives -1.
    if (t.zones == program.zoneCount && t.firstSplits == program.firstSplitCount &&
        t.secondSplits == program.secondSplitCount && t.layers == program.layers) {
      return i;
    }
  }
  return -1;
}

void ApplyProgramModus(Program* program, std::int32_t modus) { SetProgramTemplate(program, modus); }

}  // namespace velto
