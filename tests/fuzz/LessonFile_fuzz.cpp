// Feeds arbitrary bytes to the lesson reader as the contents of a lesson
// file: every step it accepts has a plain name or none, the count stays in
// its bounds, and what it read writes back to the same steps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "FuzzTarget.h"
#include "shell/lessons/LessonScript.h"

VELTO_FUZZ_TARGET(LessonFile) {
  using namespace velto;
  static LessonScript script;
  if (!ParseLesson(std::span<const std::uint8_t>(data, size), script)) {
    if (script.Count() != 0) __builtin_trap();
    return 0;
  }
  if (script.Count() < 1 || script.Count() > kMaxLessonStepsRead) __builtin_trap();
  for (const LessonStep& step : script.Steps()) {
    if (step.name[kLessonNameBytes - 1] != '\0') __builtin_trap();
    if (step.name[0] != '\0' && !IsPlainLessonName(step.name.data())) __builtin_trap();
  }
  static LessonScript again;
  if (!ParseLesson(SerializeLesson(script), again) || again.Count() != script.Count()) __builtin_trap();
  for (std::int32_t i = 0; i < script.Count(); ++i) {
    if (!(again.Steps()[i] == script.Steps()[i])) __builtin_trap();
  }
  NextPictureName(script.Steps()[0].name.data());
  return 0;
}
