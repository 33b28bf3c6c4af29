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

void Put(double value) {
  AddToResult(static_cast<std::int32_t>(value));
  NextResultFrame();
}

// A positive half wave of `up` frames, then a negative one of `down`.
void WriteSine(std::int64_t up, std::int64_t down) {
  for (std::int64_t i = 0; i < up; ++i) Put(std::sin(static_cast<double>(i) * std::numbers::pi / up) * 32767.0 + 0.5);
  for (std::int64_t i = 0; i < down; ++i) {
    Put(std::sin(static_cast<double>(i) * std::numbers::pi / down + std::numbers::pi) * 32767.0 + 0.5);
  }
}

void WritePulse(std::int64_t up, std::int64_t down) {
  for (std::int64_t i = 0; i < up; ++i) Put(32767.0);
  for (std::int64_t i = 0; i < down; ++i) Put(-32767.0);
}

void WriteSawTriangle(std::int64_t up, std::int64_t down) {
  for (std::int64_t i = 0; i < up; ++i) Put(static_cast<double>(i) * 65534.0 / up - 32767.0);
  for (std::int64_t i = 0; i < down; ++i) Put(32767.0 - static_cast<double>(i) * 65534.0 / down);
}

void WriteNoise(std::int64_t length) {
  // 0 .. 65534 stored as 16 bits: every value but -1 can occur.
  for (std::int64_t i = 0; i < length; ++i) Put(static_cast<std::int16_t>(static_cast<std::uint16_t>(Random(65535))));
}

}  // namespace

Wave* RenderWaveForm(WaveForm form, std::int32_t symmetry, std::int64_t length) {
  const auto index = static_cast<std::size_t>(form);
  if (index >= std::size(kWaveFormNames)) return nullptr;
  length = std::max<std::int64_t>(length, 0);
  // NewResultWave refuses, with a message, a length no wave can hold.
  Wave* result = NewResultWave(kWaveFormNames[index], kFormRate, 1, 16, length);
  if (result == nullptr) return nullptr;
  const std::int64_t up = std::clamp(symmetry, 0, 100) * length / 100;
  const std::int64_t down = length - up;
  switch (form) {
    case WaveForm::kSine: WriteSine(up, down); break;
    case WaveForm::kPulse: WritePulse(up, down); break;
    case WaveForm::kSawTriangle: WriteSawTriangle(up, down); break;
    case WaveForm::kNoise: WriteNoise(length); break;
    case WaveForm::kSilence:
      for (std::int64_t i = 0; i < length; ++i) Put(0.0);
      break;
  }
  FinishResult(nullptr, kResultFixed, false);
  return result;
}

}  // namespace velto
