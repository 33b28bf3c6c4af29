// The guide in the program's own text window, for a machine where no
// browser can be launched: the whole guide, opened at the section asked for,
// under a line that says why it shows here and where the page lies.
#include <string>

#include "controls/text/Help.h"
#include "controls/text/TextEditor.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"

namespace velto {
namespace {

constexpr const char* kGuideText = "Docs\\Guide.Txt";
constexpr std::int32_t kGuideFont = 2;  // the size the Read Me is shown in

// Freed on every way out.
struct GuideDocuments {
  GuideDocuments() = default;
  ~GuideDocuments() {
    FreeText(file);
    FreeText(shown);
  }
  GuideDocuments(const GuideDocuments&) = delete;
  GuideDocuments& operator=(const GuideDocuments&) = delete;
  TextDocument file;
  TextDocument shown;
};

std::string ProgramPath(const char* name) {
  char path[256];
  IgnoreOutcome(ProgramFilePathOf(name, path), "a name too long leaves the path empty, which no file answers");
  return path;
}

// Moves the file's lines behind the shown ones, dropping the "#" lines
// that mark where each section begins; answers how far down the shown
// document the asked section begins (-1 when it has none). Only offsets
// are kept: the lines live in the object memory, which may move them.
std::int32_t MoveSections(TextDocument& file, TextDocument& shown, const char* anchor) {
  std::int32_t sectionTop = -1;
  while (TextLine* line = FirstTextLine(file)) {
    UnlinkTextLine(file, *line, false);
    if (line->Text()[0] != '#') {
      InsertTextLine(shown, *line, nullptr);
      continue;
    }
    if (sectionTop < 0 && std::string(line->Text() + 1) == anchor) sectionTop = shown.totalHeight;
    FreeTextLine(line);
  }
  MeasureText(shown, false);
  return sectionTop;
}

}  // namespace

bool GuideInWindowReady() { return FileExists(ProgramPath(kGuideText).c_str()); }

bool ShowGuideInWindow(const char* anchor) {
  GuideDocuments guide;
  if (Failed(LoadTextFile(guide.file, ProgramPath(kGuideText).c_str(), kGuideFont)) ||
      FirstTextLine(guide.file) == nullptr) {
    return false;
  }
  AddTextLineText(guide.shown, "Your default browser couldn't be launched, so Velto shows its guide here.", kGuideFont);
  const std::string page = "The same guide is the page " + ShownPath(ProgramPath("Docs\\Docs.Html").c_str());
  AddTextLineText(guide.shown, page.c_str(), kGuideFont);
  AddTextLineText(guide.shown, "", kGuideFont);
  const std::int32_t sectionTop = MoveSections(guide.file, guide.shown, anchor);
  ShowTextWindow(-1, -1, "Velto guide", guide.shown, -1, sectionTop < 0 ? 0 : sectionTop);
  return true;
}

}  // namespace velto
