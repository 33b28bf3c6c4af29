// Basic wave forms written as a new mono wave.
#include <cmath>
#include <numbers>

#include "kernel/bytes/Random.h"
#include "model/objects/Wave.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

inline constexpr std::int32_t kFormRate = 44100;

// The cast truncates toward zero, so a form that wants rounding adds 0.5 itself.
void Put(WaveResult& result, double value) {
  result.Add(static_cast<std::int32_t>(value));
  result.Next();
}

// A positive half wave of `up` frames, then a negative one of `down`.
void WriteSine(WaveResult& result, std::int64_t up, std::int64_t down) {
  // With `up` at 0 the loop is skipped, and so is the division by it. For `up` = 4 the frames are
  // 0, 23170, 32767, 23170: the crest of 32767.5 truncates to full scale.
  for (std::int64_t i = 0; i < up; ++i) {
    Put(result, std::sin(static_cast<double>(i) * std::numbers::pi / up) * 32767.0 + 0.5);
  }
  for (std::int64_t i = 0; i < down; ++i) {
    Put(result, std::sin(static_cast<double>(i) * std::numbers::pi / down + std::numbers::pi) * 32767.0 + 0.5);
  }
}

void WritePulse(WaveResult& result, std::int64_t up, std::int64_t down) {
  for (std::int64_t i = 0; i < up; ++i) Put(result, 32767.0);
  for (std::int64_t i = 0; i < down; ++i) Put(result, -32767.0);
}

void WriteSawTriangle(WaveResult& result, std::int64_t up, std::int64_t down) {
  // The rise stops one step short of the top, which the first falling frame supplies: `up` = 4
  // gives -32767, -16383, 0, 16383.
  for (std::int64_t i = 0; i < up; ++i) Put(result, static_cast<double>(i) * 65534.0 / up - 32767.0);
  for (std::int64_t i = 0; i < down; ++i) Put(result, 32767.0 - static_cast<double>(i) * 65534.0 / down);
}

void WriteNoise(WaveResult& result, std::int64_t length) {
  // 0 .. 65534 stored as 16 bits: every value but -1 can occur.
  for (std::int64_t i = 0; i < length; ++i) {
    // The 16-bit casts wrap the upper half to negative values: 32768 becomes -32768, 65534 becomes
    // -2.
    Put(result, static_cast<std::int16_t>(static_cast<std::uint16_t>(Random(65535))));
  }
}

}  // namespace

WaveOutcome RenderWaveForm(WaveForm form, std::int32_t symmetry, std::int64_t length, WaveResult& result) {
  // A negative form becomes a huge unsigned index, so one comparison refuses values on both sides
  // of the table.
  const auto index = static_cast<std::size_t>(form);
  if (index >= std::size(kWaveFormNames)) return WaveOutcome::kNothingToDo;
  length = std::max<std::int64_t>(length, 0);
  // Open refuses a length no wave can hold.
  if (!result.Open(kWaveFormNames[index], kFormRate, 1, 16, length)) return WaveOutcome::kNoRoom;
  // Multiplied before dividing, so short lengths keep their share. The truncated remainder goes to
  // `down`: 33 % of 10 frames gives 3 and 7.
  const std::int64_t up = std::clamp(symmetry, 0, 100) * length / 100;
  const std::int64_t down = length - up;
  switch (form) {
    case WaveForm::kSine: WriteSine(result, up, down); break;
    case WaveForm::kPulse: WritePulse(result, up, down); break;
    case WaveForm::kSawTriangle: WriteSawTriangle(result, up, down); break;
    case WaveForm::kNoise: WriteNoise(result, length); break;
    case WaveForm::kSilence:
      for (std::int64_t i = 0; i < length; ++i) Put(result, 0.0);
      break;
  }
  result.Finish(nullptr, kResultFixed, false);
  return WaveOutcome::kDone;
}

}  // namespace velto
