#pragma once
// The text script of a lesson (assets/lessons/*.txt): one step a line, read
// into scenes. A scene starts with the line it speaks (or a picture shown)
// and holds the boxes and pointer moves that happen while it is spoken.
#include <filesystem>
#include <string>
#include <vector>

namespace lessonmaker {

enum class LineKind { Show, Say, Box, Point, Wait, End };

struct ScriptLine {
  LineKind kind = LineKind::End;
  std::string operand;    // the picture, the text or the place
  int milliseconds = 0;   // Wait only
  int number = 0;         // the line's number in the file, for messages
};

// The lines of the script; throws with the file's name and the line's number
// for a line it does not understand.
std::vector<ScriptLine> ReadScript(const std::filesystem::path& file);

}  // namespace lessonmaker
