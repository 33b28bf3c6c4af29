// The texts of the program folder: copied from the text folder with CR LF
// line ends, and the documentation page made from its list of anchors.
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

std::string DocsPage(const std::vector<std::string>& anchors) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Velto guide</title>\n<style>\n"
       << "body{background:#1f2228;color:#d8dce2;font-family:sans-serif;max-width:46em;margin:2em auto;line-height:1.5}\n"
       << "a{color:#6eaaff}h2{border-bottom:1px solid #3f4650;font-size:1.1em;padding-top:1em}\n"
       << "</style>\n</head>\n<body>\n<h1>Velto guide</h1>\n"
       << "<p>Velto's windows, dialogs and commands each open this page at their own section.</p>\n<ul>\n";
  for (const std::string& a : anchors) {
    html << "<li><a href=\"#" << Escaped(a) << "\">" << Escaped(Heading(a)) << "</a></li>\n";
  }
  html << "</ul>\n";
  for (const std::string& a : anchors) {
    html << "<section id=\"" << Escaped(a) << "\">\n<h2>" << Escaped(Heading(a)) << "</h2>\n"
         << "<p>This section of the guide has not been written yet.</p>\n</section>\n";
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
  std::vector<std::string> anchors;
  std::istringstream lines(ReadText(textFolder / "Anchors.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) anchors.push_back(line);
  }
  WriteProgramText("Docs/Docs.Html", DocsPage(anchors));
}

}  // namespace skinmaker
