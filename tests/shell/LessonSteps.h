#pragma once
// One step of a lesson script, as the lesson tests write them.
#include <cstdint>
#include <cstring>

#include "shell/lessons/LessonScript.h"

namespace velto::test {

inline LessonStep MakeLessonStep(std::int32_t time, LessonCommand command, const char* name, std::int16_t y,
                                 std::int16_t x, std::int16_t height = 0, std::int16_t width = 0) {
  LessonStep step;
  step.time = time;
  step.command = command;
  std::strncpy(step.name.data(), name, kLessonNameBytes - 1);
  step.y = y;
  step.x = x;
  step.height = height;
  step.width = width;
  return step;
}

}  // namespace velto::test
