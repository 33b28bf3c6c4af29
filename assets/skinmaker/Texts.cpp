// The texts of the program folder: copied from the text folder with CR LF
// line ends, and the documentation page made from its list of anchors and
// their texts.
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

// "Sequence->KeyShaker" reads "Sequence: KeyShaker"; "TheKeyEditor" stays.
std::string Heading(const std::string& anchor) {
  const std::size_t arrow = anchor.find("->");
  if (arrow == std::string::npos) return anchor;
  return anchor.substr(0, arrow) + ": " + anchor.substr(arrow + 2);
}

// One section of the page: its anchor and its text.
struct DocsSection {
  std::string anchor;
  std::string text;
};

std::string DocsPage(const std::vector<DocsSection>& sections) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Velto guide</title>\n<style>\n"
       << "body{background:#1f2228;color:#d8dce2;font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.5}\n"
       << "a{color:#6eaaff}h2{border-bottom:1px solid #3f4650;font-size:1.1em;padding-top:1em}\n"
       << "</style>\n</head>\n<body>\n<h1>Velto guide</h1>\n"
       << "<p>Velto's windows, dialogs and commands each open this page at their own section.</p>\n<ul>\n";
  for (const DocsSection& s : sections) {
    html << "<li><a href=\"#" << Escaped(s.anchor) << "\">" << Escaped(Heading(s.anchor)) << "</a></li>\n";
  }
  html << "</ul>\n";
  for (const DocsSection& s : sections) {
    html << "<section id=\"" << Escaped(s.anchor) << "\">\n<h2>" << Escaped(Heading(s.anchor)) << "</h2>\n"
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
  // Each line: an anchor, a tab and the section's text.
  std::vector<DocsSection> sections;
  std::istringstream lines(ReadText(textFolder / "Anchors.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error("no text for the anchor " + line);
    sections.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  WriteProgramText("Docs/Docs.Html", DocsPage(sections));
}

}  // namespace skinmaker
