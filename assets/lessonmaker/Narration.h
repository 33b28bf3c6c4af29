#pragma once
// The spoken lines of a lesson, made with espeak-ng and sox at build time:
// headerless 16-bit mono samples, big-endian, at the lessons' rate.
#include <filesystem>
#include <string>

namespace lessonmaker {

inline constexpr int kNarrationRate = 22050;

// Whether espeak-ng and sox are installed; without them a lesson is made
// without sound.
bool NarrationToolsPresent();

// Speaks the text into `raw` (scratch files go to `work`); its length in
// milliseconds. Throws when a tool fails.
int Speak(const std::string& text, const std::filesystem::path& work, const std::filesystem::path& raw);

// How long a line takes when it is only read, not heard.
int ReadingMilliseconds(const std::string& text);

}  // namespace lessonmaker
