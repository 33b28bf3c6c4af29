/*
 * Supplies the sampler with lookup values, so that pitch, fader and filter settings become factors
 * by array index instead of by math in the render. The semitone and fader tables are computed
 * together with SilenceLevel in one build, while the filter curve is constant data. Accessors run
 * the missing build on first use and bring their index into range, but code that reads the global
 * arrays directly depends on the build having run. The two settings live in plain globals that the
 * settings table reads and writes by address.
 */
#include "realtime/sampler/SamplerTables.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/settings/Settings.h"
#include "model/objects/Program.h"
#include "model/sound/SoundValues.h"

namespace velto {

std::int32_t InterpolationType = -1;
std::int32_t SilenceTreshold = -96;
// Derived from SilenceTreshold only in BuildSamplerTables, so a later change of the setting has no
// effect here until that runs again.
float SilenceLevel = 0.0f;

// Fractions of 4096, since the voice filter shifts its product right by 12: filter 64 gives 110,
// about 0.027 of the difference per frame. The last entry equals kFilterOff, so filter 127
// bypasses the filter.
const std::array<std::int16_t, 128> FilterCoefficientTable = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,   16,
    17,   18,   19,   20,   21,   22,   23,   24,   25,   26,   27,   28,   29,   30,   31,   32,
    33,   34,   35,   36,   37,   38,   39,   40,   41,   42,   43,   44,   45,   46,   47,   48,
    50,   52,   54,   56,   58,   61,   64,   67,   71,   75,   80,   85,   90,   95,   100,  105,
    110,  115,  120,  125,  130,  135,  140,  145,  150,  160,  170,  180,  190,  200,  210,  220,
    230,  240,  250,  260,  270,  280,  290,  300,  320,  340,  360,  380,  400,  420,  440,  460,
    480,  500,  530,  560,  590,  620,  660,  700,  750,  800,  850,  900,  950,  1000, 1100, 1200,
    1300, 1400, 1500, 1600, 1700, 1850, 2000, 2150, 2300, 2500, 2700, 2900, 3200, 3500, 3800, 4096};

std::array<float, 128> SemitoneRatioTable{};
std::array<ProgramTemplate, kProgramTemplateCount> ProgramTemplates{};

namespace {

struct Tables {
  std::array<float, 128> faders{};
  bool built = false;
  bool templatesBuilt = false;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

}  // namespace

void RegisterSamplerSettings(SettingsTable& table) {
  IgnoreOutcome(table.Add("InterpolationType", 'I', &InterpolationType, -1, 127), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("SilenceTreshold", 'I', &SilenceTreshold, -256, -24), kSettingTableFullIsTold);
}

void ResetSamplerSettings() {
  InterpolationType = -1;
  SilenceTreshold = -96;
}

void BuildSamplerTables() {
  Tables& tables = TheTables();
  // Powers of one semitone, so that entry 64 is exactly 1.0.
  const double semitone = std::exp2(1.0 / 12.0);
  for (int i = 0; i < 128; ++i) {
    SemitoneRatioTable[static_cast<std::size_t>(i)] = static_cast<float>(std::pow(semitone, i - 64));
    // Squaring gives 0.25 at index 50, 1.0 at 100 and about 1.61 at 127, so the top of the range
    // amplifies.
    const double fader = i / 100.0;
    tables.faders[i] = static_cast<float>(fader * fader);
  }
  tables.built = true;
  SilenceLevel = static_cast<float>(DbToGain(std::clamp(SilenceTreshold, -256, -24)));
}

float SemitoneRatioOf(int key) {
  if (!TheTables().built) BuildSamplerTables();
  // The mask wraps instead of clamping: key 128 reads entry 0 and key -1 reads entry 127.
  return SemitoneRatioTable[static_cast<std::size_t>(key & 0x7F)];
}

float FaderGain(int index) {
  if (!TheTables().built) BuildSamplerTables();
  return TheTables().faders[static_cast<std::size_t>(std::clamp(index, 0, 127))];
}

std::int32_t FilterCoefficient(int filter) {
  return FilterCoefficientTable[static_cast<std::size_t>(std::clamp(filter, 0, 127))];
}

void InitProgramTemplates() {
  ProgramTemplates = {{{"Quad Layer", 1, 1, 1, 4}, {"Split 128", 128, 1, 1, 1}}};
  TheTables().templatesBuilt = true;
}

const ProgramTemplate& ProgramTemplateAt(int index) {
  if (!TheTables().templatesBuilt) InitProgramTemplates();
  return ProgramTemplates[static_cast<std::size_t>(std::clamp(index, 0, kProgramTemplateCount - 1))];
}

void SetProgramTemplate(Program* program, int index) {
  // Rejected here because ProgramTemplateAt would clamp a bad index and lay out the wrong
  // template.
  if (program == nullptr || index < 0 || index >= kProgramTemplateCount) return;
  const ProgramTemplate& layout = ProgramTemplateAt(index);
  LayoutProgramZones(program, layout.zones, layout.firstSplits, layout.secondSplits, layout.layers);
}

}  // namespace velto
