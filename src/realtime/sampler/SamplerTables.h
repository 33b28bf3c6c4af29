#pragma once
// The sampler's small tables, its settings and the Program Editor's two
// layout templates. The tables are built when the sampler module starts.
#include <array>
#include <cstdint>

namespace velto {

class SettingsTable;

// `InterpolationType`: -1 each patch's own, 0 none, 2 cubic, any other value linear.
extern std::int32_t InterpolationType;
// `SilenceTreshold` in dB (-256 to -24): samples below it count as silence.
extern std::int32_t SilenceTreshold;
void RegisterSamplerSettings(SettingsTable& table);
void ResetSamplerSettings();

// Builds the semitone and fader tables and SilenceLevel (the module's HOT!).
void BuildSamplerTables();

// 2^((key - 64) / 12) for the keys 0 to 127, entry 64 exactly 1.0.
extern std::array<float, 128> SemitoneRatioTable;
// Its entry of the key (other keys are masked); builds the tables when the
// module has not.
float SemitoneRatioOf(int key);
// (index / 100)^2 for a fader index 0 to 127 (kept inside): 100 is unity.
float FaderGain(int index);
// 10^(SilenceTreshold / 20), set by BuildSamplerTables.
extern float SilenceLevel;

// Filter coefficient of a patch's filter value (kept inside 0 to 127); the
// filter is off at kFilterOff.
inline constexpr std::int32_t kFilterOff = 4096;
extern const std::array<std::int16_t, 128> FilterCoefficientTable;
std::int32_t FilterCoefficient(int filter);

// The Program Editor's modes: a name and the four layout bytes of a program
// (key zones, first split count, second split count, layers per zone).
struct ProgramTemplate {
  char name[16];
  std::uint8_t zones;
  std::uint8_t firstSplits;
  std::uint8_t secondSplits;
  std::uint8_t layers;
};
inline constexpr int kProgramTemplateCount = 2;
// "Quad Layer" (1, 1, 1, 4) and "Split 128" (128, 1, 1, 1), made when the
// sampler module starts (InitProgramTemplates).
extern std::array<ProgramTemplate, kProgramTemplateCount> ProgramTemplates;
void InitProgramTemplates();
const ProgramTemplate& ProgramTemplateAt(int index);  // index kept inside 0..1
// Lays the program's zones out anew from template `index`; an index
// outside 0..1 (or no program) changes nothing.
struct Program;
void SetProgramTemplate(Program* program, int index);

}  // namespace velto
