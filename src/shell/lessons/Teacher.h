#pragma once
// The Teacher: the program's windows give way to a full-screen lesson frame
// in which lessons are played, or edited when the file is "Edit.Lsn"; the
// real-time engine rests meanwhile.
#include <string>
#include <vector>

#include "kernel/bytes/FourCC.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

inline constexpr std::int32_t kMaxListedLessons = 32;
inline constexpr std::int32_t kMaxLessonNameLength = 22;
// Object memory the Teacher leaves free, and the least it needs above that.
inline constexpr std::int64_t kTeacherMemoryReserve = 1048576;
inline constexpr std::int64_t kTeacherMemoryMinimum = 4194304;
// The media buffer never takes more than this.
inline constexpr std::int64_t kTeacherMediaLimit = 64 << 20;

// With a path: that lesson, then the list. Without: "Edit.Lsn" when it
// exists, then the list of the program folder's lessons.
void RunLessons(const char* path);
// The names of "Lessons\*.Lsn" (any case) without extension, at most 22
// characters, "Startup" left out: the first 32 found, sorted without regard
// to case.
std::vector<std::string> FindLessonNames();

inline constexpr const char* kStartUpLessonPath = "@AF\\Lessons\\Startup.Lsn";
// When the start-up lesson exists: runs it, then asks whether it is to run
// at the next start too; "No" turns the user's TeachAtStartup off.
void OfferStartUpLesson();

// The Tools menu's "Lessons".
void InstallTeacherActions();

}  // namespace velto
