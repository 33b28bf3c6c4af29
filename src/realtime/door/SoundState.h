#pragma once
// The sampler's state as the sound windows read and set it: the rate it
// renders at, the program-wide interpolation, audio switched off, the
// program layouts, and a reset of every voice.
#include <cstdint>

namespace velto {

struct Program;

// The rate the engine renders at.
double EngineSampleRate();
// Audio switched off in the technical preferences.
bool EngineAudioDisabled();
// The program-wide interpolation setting (-1 each patch's own, 0 none,
// 1 linear, 2 cubic Hermite).
std::int32_t GlobalInterpolationType();
void SetGlobalInterpolationType(std::int32_t type);
// Every sampler voice stops and the sampler starts afresh (before a wave
// that may be playing is deleted).
void EngineResetSampler();
// The sampler's program layouts ("Quad Layer", "Split 128"): how many, the
// name of one, the one whose four layout bytes a program has (-1: none, or
// no zones), and a program's zones laid out anew from one.
inline constexpr std::int32_t kProgramModusCount = 2;
const char* ProgramModusName(std::int32_t modus);
std::int32_t ProgramModusIndex(const Program& program);
void ApplyProgramModus(Program* program, std::int32_t modus);

}  // namespace velto
