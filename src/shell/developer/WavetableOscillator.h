#pragma once
// A self-contained test oscillator: naive and smoothed saws, a sine and a
// band-limited wavetable read with cubic interpolation, rendered additively
// into stereo 32-bit frames. Nothing in the program plays through it yet;
// its dialog (WavetableDialog) is for trying the table out.
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace velto {

// One cell of a level: the value and the cubic coefficients to the next.
struct WavetableCell {
  float y = 0;
  float a = 0;
  float b = 0;
  float c = 0;
};

inline constexpr int kWavetableLevels = 10;
inline constexpr int kWavetableCells = 2046;
// Level 0 holds 1024 cells, each further level half as many.
constexpr int LevelCells(int level) { return 1024 >> level; }
constexpr int LevelStart(int level) { return 2048 - (2048 >> level); }

using WavetableStorage = std::array<WavetableCell, kWavetableCells>;

// Modes that sound: 0 saw with a marked wrap, 1 saw, 2 averaged saw, 3 sine,
// 4 saw with a dithered step, 5 smoothed saw, 6 saw fading to sine with
// the pitch, 7 the wavetable.
inline constexpr std::int32_t kOscillatorModes = 8;

struct OscillatorState {
  std::int32_t frequency = 440;
  float phase = 0;
  float smoothing = 0;         // the previous output of mode 5
  std::uint8_t restart = 255;  // mode 0: the next sample begins a period
  std::int32_t mode = 0;
  WavetableStorage* table = nullptr;  // none until "Set wavetable"
  std::int32_t section = 0;           // -1 automatic, else the level read
  std::int32_t levelMode = 0;         // automatic choice: 0 one level, 1 two mixed
  std::minstd_rand random{1};
};
OscillatorState& TheOscillator();
void ResetOscillator();

// The phase step: frequency / sample rate, at most half a period.
double OscillatorStep(std::int32_t frequency, std::int32_t sampleRate);

// Adds `frames` stereo frames (left, right) of the oscillator into `buffer`
// at the engine's sample rate.
void RenderOscillator(std::int32_t* buffer, std::int32_t frames);
void RenderOscillatorAt(OscillatorState& state, std::int32_t sampleRate, std::span<std::int32_t> buffer);
// One sample (-1 to 1 nominal) of the present mode; advances the phase.
float NextOscillatorSample(OscillatorState& state, std::int32_t sampleRate);

// Basic forms into level 0.
void FillSaw(WavetableStorage& table);
void FillSquare(WavetableStorage& table);
void FillNoise(WavetableStorage& table, std::minstd_rand& random);
// Periodic Catmull-Rom coefficients of one level.
void ComputeLevelCoefficients(WavetableStorage& table, int level);
// Level 0's coefficients, then levels 1 to 9 as means of level 0.
void ProcessBasicForm(WavetableStorage& table);
// The cubic value of a level at 0 <= position < its cell count.
float WavetableValue(const WavetableStorage& table, int level, double position);
// The automatic choice for `samplesPerPeriod`: the level read, or -1.
int AutomaticLevel(double samplesPerPeriod);

// The level a key names in the export ('1' level 0 ... '9' level 8), or -1.
int ExportLevelOfKey(std::int32_t key);
// A level's values as big-endian 16-bit samples (value x 32767, truncated).
std::vector<std::uint8_t> ExportLevelBytes(const WavetableStorage& table, int level);
// Asks for a file and a level, then writes the level.
void ExportBasicForm();

void WavetableDialog();

}  // namespace velto
