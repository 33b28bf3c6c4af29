/*
 * Reads a lesson script into checked lines, stopping at the first bad one. ReadScript drops
 * comments and blanks, splits each line into its step word and operand, and has KindOf look the
 * word up. Later code can therefore count on a non-empty operand for show, say, box and point, and
 * on a closing end.
 */
#include "Script.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lessonmaker {
namespace {

std::string Trimmed(const std::string& text) {
  // Carriage returns count as blanks, so files with CRLF line ends read the same.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Matches exact lower-case words and leaves kind untouched when none fits.
bool KindOf(const std::string& word, LineKind& kind) {
  static const std::pair<const char*, LineKind> kWords[] = {
      {"show", LineKind::Show}, {"say", LineKind::Say},   {"box", LineKind::Box},
      {"point", LineKind::Point}, {"wait", LineKind::Wait}, {"end", LineKind::End}};
  for (const auto& [name, value] : kWords) {
    if (word == name) {
      kind = value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<ScriptLine> ReadScript(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<ScriptLine> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    // A '#' starts a comment anywhere, even inside the text of a say line. Skipped lines still
    // count in the number.
    text = Trimmed(text.substr(0, text.find('#')));
    if (text.empty()) continue;
    const auto space = text.find_first_of(" \t");
    ScriptLine line;
    line.number = number;
    const std::string word = text.substr(0, space);
    line.operand = space == std::string::npos ? std::string() : Trimmed(text.substr(space));
    const std::string where = file.filename().string() + ":" + std::to_string(number) + ": ";
    if (!KindOf(word, line.kind)) throw std::runtime_error(where + "no step '" + word + "'");
    if (line.kind == LineKind::Wait) {
      std::istringstream digits(line.operand);
      if (!(digits >> line.milliseconds) || line.milliseconds < 0 || line.milliseconds > 60000) {
        throw std::runtime_error(where + "wait needs 0 to 60000 milliseconds");
      }
    } else if (line.kind != LineKind::End && line.operand.empty()) {
      throw std::runtime_error(where + word + " needs an operand");
    }
    lines.push_back(line);
  }
  // WriteLesson adds the closing step when it meets an end line, so a script must finish with one.
  if (lines.empty() || lines.back().kind != LineKind::End) throw std::runtime_error(file.string() + ": no end");
  return lines;
}

}  // namespace lessonmaker
