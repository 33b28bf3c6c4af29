// A text document written as a simple HTML page: font sizes, "#" topic
// lines as named headings (and "#=" / "#-" lines as rules), links to those
// names and underlined bold titles.
#include <array>
#include <string>

#include "controls/text/TextDocument.h"
#include "kernel/files/FileObject.h"

namespace velto {
namespace {

// Each piece opens an element that ExportTextAsHtml closes at a font change or at the end. Numbers
// other than 0 and 1 get the full size.
const char* FontPiece(std::int32_t font) {
  switch (font) {
    case 0: return "<font size=-2>";
    case 1: return "<font size=-1>";
    default: return "<font size=0>";
  }
}

std::string JoinedRuns(const TextLine& line) {
  std::array<TextRun, kMaxTextRuns> runs;
  const std::int32_t n = ParseTextRuns(line, runs.data(), kMaxTextRuns);
  std::string html;
  for (std::int32_t i = 0; i < n; ++i) {
    const TextRun& run = runs[static_cast<std::size_t>(i)];
    const std::string text(run.start, static_cast<std::size_t>(run.length));
    if (run.kind == kLinkRun) {
      // The target is "#" and the link's name, which matches the anchor LinePiece gives a heading:
      // "{Link=Map}" leads to the line "#Map".
      html += "<a href=\"#" + text + "\">" + text + "</a>";
    } else if (run.kind == kTitleRun) {
      html += "<b><u>" + text + "</u></b>";
    } else {
      html += text;
    }
  }
  return html;
}

// One line's piece and whether it ends with the platform's line end.
std::string LinePiece(const TextLine& line, bool& lineEnd) {
  const char* text = line.Text();
  lineEnd = true;
  // A lone "#" is too short for a topic and is written as ordinary text.
  if (line.length >= 2 && text[0] == '#') {
    if (text[1] != '=' && text[1] != '-') {
      const std::string name(text + 1);
      return "<h2><a name=\"" + name + "\"><u>" + name + "</u></a></h2>";
    }
    return "<p><hr width=\"100%\"><br>";
  }
  const std::string joined = JoinedRuns(line);
  // Only an empty line yields no runs; it becomes a paragraph break.
  if (joined.empty()) return "<p>";
  // The break element already ends the line on the page, so the file itself needs no line end
  // here.
  lineEnd = false;
  return joined + "<br>";
}

}  // namespace

Outcome ExportTextAsHtml(const TextDocument& document, const char* path) {
  const TextLine* line = FirstTextLine(document);
  if (line == nullptr) return Outcome::Done;
  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.SetType(MakeCode("HTML")), "refused only while the file is open, which it is not here");
  if (Failed(file.Create('?'))) return Outcome::Failed;
  bool written = true;
  const auto put = [&](const std::string& piece, bool lineEnd) {
    const int n = static_cast<int>(piece.size());
    // Written before the && so that one failure is remembered without stopping the later pieces.
    written = Succeeded(lineEnd ? file.WriteLine(piece.c_str(), n) : file.WriteChars(piece.c_str(), n)) && written;
  };
  std::int32_t font = line->font;
  put(FontPiece(font), true);
  for (; line != nullptr; line = NextTextLine(*line)) {
    // The old element is closed before the next one opens, so one is open at a time. Fonts 2, 2, 0
    // cause a single change, before the third line.
    if (line->font != font) {
      font = line->font;
      put("</font>", true);
      put(FontPiece(font), true);
    }
    bool lineEnd = true;
    const std::string piece = LinePiece(*line, lineEnd);
    put(piece, lineEnd);
  }
  put("</font>", true);
  // The file is closed even when a piece failed, and both results decide the outcome.
  return OutcomeOf(Succeeded(file.Close()) && written);
}

}  // namespace velto
