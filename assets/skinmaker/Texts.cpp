// The texts of the program folder: copied from the text folder with CR LF
// line ends, and the guide made from its list of sections (anchor, heading,
// text) twice: as the HTML page a browser opens, and as a text the program
// shows in its own window where no browser can be launched.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Output.h"

namespace skinmaker {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// One section of the guide: the anchor the program asks for, the heading a
// reader sees, and its text.
struct DocsSection {
  std::string anchor;
  std::string heading;
  std::string text;
};

// The guide's text lines are kept short enough to read in a window without
// scrolling sideways; a word longer than that stands on a line of its own.
constexpr std::size_t kGuideLineLength = 78;

std::string WrappedText(const std::string& text) {
  std::string wrapped;
  std::string line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && line.size() + 1 + word.size() > kGuideLineLength) {
      wrapped += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) wrapped += line + "\n";
  return wrapped;
}

// For the program's own text window: "#" and the anchor before each
// section (the program finds the section by it and does not show the line),
// the heading as a title, the text wrapped, and an empty line.
std::string GuideText(const std::vector<DocsSection>& sections) {
  std::string text;
  for (const DocsSection& s : sections) {
    text += "#" + s.anchor + "\n{Title=" + s.heading + "}\n" + WrappedText(s.text) + "\n";
  }
  return text;
}

std::string DocsPage(const std::vector<DocsSection>& sections) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Velto guide</title>\n<style>\n"
       << "body{background:#1f2228;color:#d8dce2;font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.5}\n"
       << "a{color:#6eaaff}h2{border-bottom:1px solid #3f4650;font-size:1.1em;padding-top:1em}\n"
       << "</style>\n</head>\n<body>\n<h1>Velto guide</h1>\n"
       << "<p>Velto's windows, dialogs and commands each open this page at their own section.</p>\n<ul>\n";
  for (const DocsSection& s : sections) {
    html << "<li><a href=\"#" << Escaped(s.anchor) << "\">" << Escaped(s.heading) << "</a></li>\n";
  }
  html << "</ul>\n";
  for (const DocsSection& s : sections) {
    html << "<section id=\"" << Escaped(s.anchor) << "\">\n<h2>" << Escaped(s.heading) << "</h2>\n"
         << "<p>" << Escaped(s.text) << "</p>\n</section>\n";
  }
  html << "</body>\n</html>\n";
  return html.str();
}

}  // namespace

void MakeProgramTexts(const std::filesystem::path& textFolder) {
  WriteProgramText("Data/Legal.Txt", ReadText(textFolder / "Legal.Txt"));
  WriteProgramText("Data/Help.Txt", ReadText(textFolder / "Help.Txt"));
  WriteProgramText("Readme.Txt", ReadText(textFolder / "Readme.Txt"));
  // The program writes its settings back; a build leaves the user's own.
  if (!std::filesystem::exists(ProgramFolder() / "Data" / "Velto.Set")) {
    WriteProgramText("Data/Velto.Set", ReadText(textFolder / "Velto.Set"));
  }
  // Each line: an anchor, a tab, the heading, a tab and the section's text.
  std::vector<DocsSection> sections;
  std::istringstream lines(ReadText(textFolder / "Anchors.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (second == std::string::npos) throw std::runtime_error("no heading and text for the anchor " + line);
    sections.push_back({line.substr(0, tab), line.substr(tab + 1, second - tab - 1), line.substr(second + 1)});
  }
  WriteProgramText("Docs/Docs.Html", DocsPage(sections));
  WriteProgramText("Docs/Guide.Txt", GuideText(sections));
}

}  // namespace skinmaker
