/*
 * Generates a test tone in one of several modes and adds it to an interleaved stereo buffer.
 * RenderOscillator takes the shared state and the output rate, and NextOscillatorSample yields one
 * value per frame while carrying the phase, a fraction of a period, from call to call. The
 * wavetable mode reads a table of ever shorter levels, each with cubic coefficients for the curve
 * between its cells. WavetableDialog sets this up in order: a form is filled into level 0, then
 * ProcessBasicForm derives the coefficients and the other levels, which the fills leave as they
 * were.
 */
#include "shell/developer/WavetableOscillator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "kernel/files/WholeFile.h"
#include "realtime/door/Devices.h"
#include "shell/developer/SystemMenu.h"

namespace velto {
namespace {

constexpr float kFullScale = 32767.0f;
constexpr std::int32_t kLowestFrequency = 20;
constexpr std::int32_t kHighestFrequency = 22000;
constexpr int kWavetableAskFirst = '?';

float Saw(double phase) { return static_cast<float>(1.0 - 2.0 * phase); }
float Sine(double phase) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase)); }

// Takes off one period at most, so the step must not exceed 1; the callers cap it at 0.5.
double Advance(double phase, double step) {
  phase += step;
  return phase >= 1.0 ? phase - 1.0 : phase;
}

// Samples per period; a frequency below 1 Hz counts as 1 Hz.
double SamplesPerPeriod(std::int32_t frequency, std::int32_t sampleRate) {
  return static_cast<double>(sampleRate) / std::max(frequency, 1);
}

// The phase is scaled to the length of the level, so the same phase means the same place in the
// wave on every level, and levels can be swapped or mixed without a jump in position.
float LevelAtPhase(const WavetableStorage& table, int level, double phase) {
  return WavetableValue(table, level, phase * LevelCells(level));
}

// Picks the level by the samples per period, so that high notes read the shorter, averaged levels.
// levelMode 0 takes a single level, levelMode 1 blends two neighbours, and other values give
// silence.
float AutomaticWavetableSample(const OscillatorState& state, std::int32_t sampleRate, double phase) {
  const WavetableStorage& table = *state.table;
  const double period = SamplesPerPeriod(state.frequency, sampleRate);
  if (state.levelMode == 0) return LevelAtPhase(table, AutomaticLevel(period), phase);
  if (state.levelMode != 1) return 0;
  if (period >= 1024) return LevelAtPhase(table, 0, phase);
  if (period < 4) return LevelAtPhase(table, 9, phase);
  // Between the bound g and 2g, levels j and j + 1 are mixed by how far P lies above g.
  int j = 1;
  double bound = 512;
  // Halves the bound until it no longer exceeds the period. A period of 300 stops at 256 with j =
  // 2, so f = 44 / 256, about 0.17, and the sample is 17% level 2 and 83% level 3. As the period
  // is at least 4 here, j ends at 8 at the latest and j + 1 at 9.
  while (period < bound) {
    bound /= 2;
    ++j;
  }
  const double f = (period - bound) / bound;
  return static_cast<float>(f * LevelAtPhase(table, j, phase) + (1 - f) * LevelAtPhase(table, j + 1, phase));
}

float WavetableSample(const OscillatorState& state, std::int32_t sampleRate, double phase) {
  if (state.table == nullptr) return 0;
  // A section within the table fixes the level whatever the pitch, -1 chooses it by the pitch, and
  // other values are silent.
  if (state.section >= 0 && state.section < kWavetableLevels) return LevelAtPhase(*state.table, state.section, phase);
  if (state.section == -1) return AutomaticWavetableSample(state, sampleRate, phase);
  return 0;
}

// Makes the period a whole number of samples by chance, drawn anew for each sample. 48000 Hz at
// 440 Hz is 109.09 samples: draws 0 to 90 of the thousand give a step of 1/110, the rest 1/109.
double DitheredStep(OscillatorState& state, std::int32_t sampleRate) {
  const double exact = SamplesPerPeriod(state.frequency, sampleRate);
  // At least 1, since a frequency above the sample rate would otherwise give a division by zero.
  const double whole = std::max(std::floor(exact), 1.0);
  const double fraction = exact - std::floor(exact);
  std::uniform_int_distribution<int> permille(0, 999);
  const double step = permille(state.random) < 1000 * fraction ? 1 / (whole + 1) : 1 / whole;
  return std::min(step, 0.5);
}

// The sum truncated toward zero, kept inside the 32-bit range.
std::int32_t AddTruncated(std::int32_t sample, double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  // The clamp has to come before the cast, as converting a double outside the range of the integer
  // is undefined. A double holds every 32-bit value exactly, so the sample itself loses nothing.
  return static_cast<std::int32_t>(std::clamp(sample + value, kLow, kHigh));
}

}  // namespace

OscillatorState& TheOscillator() {
  static OscillatorState state;
  return state;
}

void ResetOscillator() { TheOscillator() = OscillatorState{}; }

double OscillatorStep(std::int32_t frequency, std::int32_t sampleRate) {
  if (sampleRate <= 0) return 0;
  // A negative frequency counts as 0 and leaves the phase standing. The cap of 0.5 keeps at least
  // two samples in a period: 440 Hz at 48000 Hz gives about 0.0092.
  return std::min(static_cast<double>(std::max(frequency, 0)) / sampleRate, 0.5);
}

float NextOscillatorSample(OscillatorState& state, std::int32_t sampleRate) {
  const double step = OscillatorStep(state.frequency, sampleRate);
  double phase = state.phase;
  float sample = 0;
  switch (state.mode) {
    case 0:
      // Mode 0 forces the wrap to be an exact -1 followed by an exact 1, wherever the phase falls;
      // restart carries that second value into the next call. From phase 0 with a step of 0.3 the
      // samples are 1, 0.4, -0.2, -1, 1, 0.
      if (state.restart != 0) {
        sample = 1;
        state.restart = 0;
        phase = Advance(phase, step);
      } else if (phase + step >= 1) {
        sample = -1;
        phase = phase + step - 1;
        state.restart = 255;
      } else {
        sample = Saw(phase);
        phase = Advance(phase, step);
      }
      break;
    case 1:
      sample = Saw(phase);
      phase = Advance(phase, step);
      break;
    case 2: {
      // Averages the saw before and after the step, which softens the jump: from phase 0.9 with a
      // step of 0.2, -0.8 and 0.8 give 0.
      const float before = Saw(phase);
      phase = Advance(phase, step);
      sample = (before + Saw(phase)) / 2;
      break;
    }
    case 3:
      sample = Sine(phase);
      phase = Advance(phase, step);
      break;
    case 4:
      sample = Saw(phase);
      phase = Advance(phase, DitheredStep(state, sampleRate));
      break;
    case 5:
      // Moves the last output toward the saw by thousandths taken from the seventh diagnostic
      // value: 250 goes a quarter of the way, 1000 follows the saw fully, and 0 holds the old
      // value.
      sample = state.smoothing + (Saw(phase) - state.smoothing) * (static_cast<float>(DiagnosticValues()[6]) / 1000);
      state.smoothing = sample;
      phase = Advance(phase, step);
      break;
    case 6: {
      // Fades from saw to sine as the pitch rises: 1750 Hz is a quarter sine, and from 7000 Hz on
      // it is a pure sine.
      const float m = std::min(static_cast<float>(state.frequency) / 7000, 1.0f);
      sample = (1 - m) * Saw(phase) + m * Sine(phase);
      phase = Advance(phase, step);
      break;
    }
    case 7:
      sample = WavetableSample(state, sampleRate, phase);
      phase = Advance(phase, step);
      break;
    default: break;
  }
  // The rounding to float can turn a phase just below 1 into 1 itself; Advance brings it back on
  // the next step, and WavetableValue folds the index to cell 0.
  state.phase = static_cast<float>(phase);
  return sample;
}

void RenderOscillatorAt(OscillatorState& state, std::int32_t sampleRate, std::span<std::int32_t> buffer) {
  // Both channels of a frame get the same value on top of what the buffer holds. Testing i + 1
  // leaves an odd last entry alone and handles an empty buffer without an unsigned underflow.
  for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
    const double value = static_cast<double>(NextOscillatorSample(state, sampleRate)) * kFullScale;
    buffer[i] = AddTruncated(buffer[i], value);
    buffer[i + 1] = AddTruncated(buffer[i + 1], value);
  }
}

void RenderOscillator(std::int32_t* buffer, std::int32_t frames) {
  if (buffer == nullptr || frames <= 0) return;
  // The count is in frames while the span is in samples, hence the factor 2; it is widened first
  // so the product cannot overflow 32 bits.
  RenderOscillatorAt(TheOscillator(), AudioOutputRate(), {buffer, static_cast<std::size_t>(frames) * 2});
}

void FillSaw(WavetableStorage& table) {
  const int n = LevelCells(0);
  for (int i = 0; i < n; ++i) table[static_cast<std::size_t>(i)].y = 1.0f - 2.0f * static_cast<float>(i) / n;
  table[0].y = 1;
  // The formula stops one step short of -1 at the last cell, so the end is set by hand and the
  // form covers the full range.
  table[static_cast<std::size_t>(n - 1)].y = -1;
}

void FillSquare(WavetableStorage& table) {
  const int n = LevelCells(0);
  for (int i = 0; i < n; ++i) table[static_cast<std::size_t>(i)].y = i < n / 2 ? 1.0f : -1.0f;
}

void FillNoise(WavetableStorage& table, std::minstd_rand& random) {
  std::uniform_int_distribution<int> r(0, 1024);
  // Both ends of the draw are included, so the values run from 1 for 0 through 0.5 for 256 down to
  // -1 for 1024.
  for (int i = 0; i < LevelCells(0); ++i) table[static_cast<std::size_t>(i)].y = 1.0f - r(random) / 512.0f;
}

// Fits a Catmull-Rom cubic between each cell and the next, using one more neighbour on either
// side. It starts at p1 for t = 0 and reaches p2 at t = 1, so the pieces join. For 0, 0, 1, 1 it
// gives a = -1, b = 1.5, c = 0.5, and 0.5 halfway.
void ComputeLevelCoefficients(WavetableStorage& table, int level) {
  const int n = LevelCells(level);
  WavetableCell* cells = table.data() + LevelStart(level);
  // The double remainder wraps negative indices as well, so cell -1 is the last one and the wave
  // closes on itself.
  const auto y = [&](int i) { return cells[((i % n) + n) % n].y; };
  for (int i = 0; i < n; ++i) {
    const float p0 = y(i - 1);
    const float p1 = y(i);
    const float p2 = y(i + 1);
    const float p3 = y(i + 2);
    cells[i].a = ((p1 - p2) * 3 - p0 + p3) / 2;
    cells[i].b = p0 + 2 * p2 - (p3 + 5 * p1) / 2;
    cells[i].c = (p2 - p0) / 2;
  }
}

// Must run again after each new basic form, or the coefficients and the shorter levels still
// describe the old one.
void ProcessBasicForm(WavetableStorage& table) {
  ComputeLevelCoefficients(table, 0);
  for (int level = 1; level < kWavetableLevels; ++level) {
    const int span = 1 << level;
    WavetableCell* cells = table.data() + LevelStart(level);
    for (int j = 0; j < LevelCells(level); ++j) {
      float sum = 0;
      // Each cell is the mean of its stretch of level 0, not of the level before: on level 3, cell
      // 2 averages cells 16 to 23.
      for (int k = 0; k < span; ++k) sum += table[static_cast<std::size_t>(j * span + k)].y;
      cells[j].y = sum / static_cast<float>(span);
    }
    ComputeLevelCoefficients(table, level);
  }
}

float WavetableValue(const WavetableStorage& table, int level, double position) {
  if (level < 0 || level >= kWavetableLevels) return 0;
  const int n = LevelCells(level);
  const double whole = std::floor(position);
  const auto t = static_cast<float>(position - whole);
  // Wraps the whole part into the level, so positions past the end or below 0 read the periodic
  // wave; t stays the fraction above the floor even for negative positions.
  const int i = ((static_cast<int>(whole) % n) + n) % n;
  const WavetableCell& cell = table[static_cast<std::size_t>(LevelStart(level) + i)];
  return ((cell.a * t + cell.b) * t + cell.c) * t + cell.y;
}

int AutomaticLevel(double samplesPerPeriod) {
  double bound = 1024;
  for (int level = 0; level < kWavetableLevels - 1; ++level, bound /= 2) {
    // The first bound not above the period wins: 300 samples fail 1024 and 512 and pass 256, which
    // is level 2. Periods below all bounds take the last level.
    if (samplesPerPeriod >= bound) return level;
  }
  return kWavetableLevels - 1;
}

// The keys count from 1 and the levels from 0, so '1' is level 0 and '9' level 8; -1 stands for
// any other key.
int ExportLevelOfKey(std::int32_t key) { return key >= '1' && key <= '9' ? key - '1' : -1; }

std::vector<std::uint8_t> ExportLevelBytes(const WavetableStorage& table, int level) {
  std::vector<std::uint8_t> bytes;
  if (level < 0 || level >= kWavetableLevels) return bytes;
  for (int i = 0; i < LevelCells(level); ++i) {
    // The cast cuts toward zero and needs values from -1 to 1, which the fills and their averages
    // keep to. With the high byte first, 1 is written as 7F FF, 0.5 as 3F FF and -1 as 80 01.
    const auto value = static_cast<std::int16_t>(table[static_cast<std::size_t>(LevelStart(level) + i)].y * kFullScale);
    const auto word = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
  }
  return bytes;
}

void ExportBasicForm() {
  const OscillatorState& state = TheOscillator();
  if (state.table == nullptr) return;
  char path[256] = {};
  if (ChooseFileToSave(nullptr, "export basic form", path) == 0) return;
  // The level is asked before the file is made, so a key that names no
  // level leaves any file of that name as it was.
  Message("which section ?");
  const int level = ExportLevelOfKey(CurrentKey());
  if (level < 0) return;
  const std::vector<std::uint8_t> bytes = ExportLevelBytes(*state.table, level);
  IgnoreOutcome(SaveFile(path, 0, bytes.data(), bytes.data() + bytes.size(), kWavetableAskFirst, -1), "it tells the user why itself");
}

void WavetableDialog() {
  OscillatorState& state = TheOscillator();
  // Owns the table for the rest of the run, because the oscillator state keeps a plain pointer to
  // it after the dialog has closed.
  static std::unique_ptr<WavetableStorage> storage;
  const MenuRow rows[] = {
      {"Set wavetable",
       [&] {
         if (storage == nullptr) storage = std::make_unique<WavetableStorage>();
         // The table is attached before the form is chosen, so leaving the list without a choice
         // still selects it with its earlier contents.
         state.table = storage.get();
         const std::int32_t form = ChooseFromListAtMouse(nullptr, {"SAW", "SQUARE", "X"});
         if (form == 0) FillSaw(*state.table);
         if (form == 1) FillSquare(*state.table);
         if (form == 2) FillNoise(*state.table, state.random);
       }},
      {"export basic form", [] { ExportBasicForm(); }},
      {"process basic form",
       [&] {
         if (state.table != nullptr) ProcessBasicForm(*state.table);
       }},
      {"update parms",
       [&] {
         FramedUpdate dialog;
         InitIntField(*AddUpdater(dialog), "frequency", &state.frequency, kLowestFrequency, kHighestFrequency);
         // Only the modes that sound.
         InitIntField(*AddUpdater(dialog), "mode a", &state.mode, 0, kOscillatorModes - 1);
         InitIntField(*AddUpdater(dialog), "mode b", &state.levelMode, 0, 1);
         // -1 is allowed here because it is the value that lets the pitch choose the level.
         InitIntField(*AddUpdater(dialog), "section", &state.section, -1, kWavetableLevels - 1);
         InitIntField(*AddUpdater(dialog), "Dm1", &DiagnosticValues()[0], 0, 9);
         RunFramedUpdate(dialog, -1, -1, nullptr);
       }},
  };
  // Each row chosen comes back to the menu, until it is left.
  while (PopUpRowsAtMouse(nullptr, rows)) {
  }
}

}  // namespace velto
