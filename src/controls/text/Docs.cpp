// The documentation: the program's own HTML page opened in the user's
// browser at an anchor made from a topic text, or the same guide in the
// program's own window when no browser can be launched.
#include <string>

#include "controls/text/Help.h"
#include "kernel/system/Browser.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "kernel/base/OsClock.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

bool IsLetterByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// How long an opener that still ran after the launch's watch is followed.
constexpr std::uint32_t kOpenerPatienceMs = 20000;

// A launch whose opener still ran when the launch's watch ended.
struct PendingLaunch {
  platform::LaterEnd end;
  std::string anchor;
  std::uint32_t since = 0;
};
PendingLaunch pendingLaunch;

// The guide in the program's own window, or the word where it lies.
void ShowDocsWithoutBrowser(const char* anchor, bool guideReady) {
  if (guideReady && ShowGuideInWindow(anchor)) return;
  Message("Your default browser couldn't be launched.\nYou can find the documentation in the 'Docs' folder "
          "within the %s folder.",
          "Velto");
}

}  // namespace

std::string DocsAnchor(const char* text) {
  std::string anchor;
  bool afterLetter = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    const bool letter = IsLetterByte(c);
    if (c != ' ') anchor += letter && !afterLetter ? UpperChar(c) : c;
    afterLetter = letter;
  }
  return anchor;
}

std::string DocsTarget(const char* anchor) {
  char page[256];
  IgnoreOutcome(ProgramFilePathOf("Docs\\Docs.Html", page), "a name too long leaves the path empty, which no file answers");
  return std::string(page) + "#" + anchor;
}

void ShowDocs(const char* topic) {
  if (topic == nullptr || topic[0] == '\0') {
    const char* key = FocusedHelpKey();
    topic = key != nullptr ? key : "TableOfContents";
  }
  const std::string anchor = DocsAnchor(topic);
  if (anchor.empty()) return;
  const std::string target = DocsTarget(anchor.c_str());
  if (target.size() > kMaxTextLength) return;  // LaunchBrowser takes one text of 255 characters
  char address[256];
  StrCopy(target.c_str(), address, kMaxTextLength);
  // The guide's window says itself why it shows; the launcher's own box
  // would only say it first.
  const bool guideReady = GuideInWindowReady();
  platform::LaterEnd later;
  if (Succeeded(LaunchBrowser(address, ErrorTreshold == 0 && !guideReady, later))) {
    pendingLaunch = {later, anchor, TickCount()};
    return;
  }
  pendingLaunch = {};
  ShowDocsWithoutBrowser(anchor.c_str(), guideReady);
}

void FollowUpDocsLaunch() {
  if (pendingLaunch.end == nullptr) return;
  const int failure = pendingLaunch.end->load();
  if (failure == platform::kStillRunning) {
    // A browser that stays is the launch's success; an opener that finds
    // nothing ends within seconds.
    if (TicksBetween(pendingLaunch.since, TickCount()) > kOpenerPatienceMs) pendingLaunch = {};
    return;
  }
  const std::string anchor = pendingLaunch.anchor;
  pendingLaunch = {};
  if (failure != 0) ShowDocsWithoutBrowser(anchor.c_str(), GuideInWindowReady());
}

}  // namespace velto
