/*
 * Shows topics from a help text in one shared window and lets the user follow links and go back. A
 * help file must be loaded first; FindHelpTopic then looks up a line starting with "#" and copies
 * the lines below it into the shown topic, which ShowHelpTopic puts in the viewer. Clicks and keys
 * return through HandleEvent, where FollowLink and GoBack adjust the history before showing the
 * next topic. The loaded text stays intact between lookups.
 */
#include "controls/text/Help.h"

#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "controls/widgets/ProgramWidgets.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "kernel/files/FileObject.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Made on first use by TheHelpWindow. FreeHelp empties its texts but keeps the window;
// DestroyHelpWidgets ends it.
std::unique_ptr<HelpWindow> helpWindow;
// Holds the last link found when the caller gave no buffer; the next such click overwrites it, so
// a caller must copy what it keeps.
TopicName linkBuffer{};

void CopyTopic(const char* text, TopicName& topic) { StrCopy(text, topic.data(), kTopicCapacity - 1); }

bool HasHistory(const HelpWindow& window) { return window.history[0][0] != '\0'; }

// The first line at least as long as the key that begins with it, in any case.
TextLine* FindTopicLine(const HelpWindow& window, const char* key) {
  const auto length = static_cast<std::int16_t>(StrLength(key));
  for (TextLine* line = FirstTextLine(window.helpText); line != nullptr; line = NextTextLine(*line)) {
    // A prefix is enough and file order decides: "#Mix" finds "#Mixer" if that line comes before
    // "#Mix".
    if (line->length >= length && StrBeginsWith(line->Text(), key, 0)) return line;
  }
  return nullptr;
}

// The redirection's target behind "{GoTo=" (to "}" or the end), or false.
bool RedirectionOf(const TextLine& line, char* key) {
  const int at = FindText(line.Text(), "{GoTo=", 0);
  if (at < 0) return false;
  const char* name = line.Text() + at + 6;
  // The key is rebuilt with its "#" so that it can go straight back to FindTopicLine:
  // "#Old{GoTo=New}" turns it into "#New". The loop's limit leaves room for the "#" and the
  // terminator in a buffer of kMaxTextLength + 1. Without a redirection the key is untouched.
  key[0] = '#';
  int n = 0;
  while (name[n] != '\0' && name[n] != '}' && n < kMaxTextLength - 1) {
    key[n + 1] = name[n];
    ++n;
  }
  key[n + 1] = '\0';
  return true;
}

void PushHistory(HelpWindow& window, const char* entry) {
  // Runs from the end so that no entry is overwritten before it has moved; the oldest one drops
  // out.
  for (std::int32_t i = kHelpHistory - 1; i > 0; --i) window.history[i] = window.history[i - 1];
  CopyTopic(entry, window.history[0]);
}

void RemoveFromHistory(HelpWindow& window, const char* name) {
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < kHelpHistory; ++i) {
    if (window.history[i][0] != '\0' && !StrEqual(window.history[i].data(), name, 0)) {
      // Packs the entries in place. The write position never passes the read position, so nothing
      // unread is lost.
      window.history[kept++] = window.history[i];
    }
  }
  for (std::int32_t i = kept; i < kHelpHistory; ++i) window.history[i][0] = '\0';
}

void GoBack(HelpWindow& window) {
  if (!HasHistory(window)) {
    CloseIactor(window);
    return;
  }
  // Copied before the shift overwrites slot 0. The topic being left is not stored, so there is no
  // way forward again.
  TopicName back = window.history[0];
  for (std::int32_t i = 0; i + 1 < kHelpHistory; ++i) window.history[i] = window.history[i + 1];
  window.history[kHelpHistory - 1][0] = '\0';
  ShowHelpTopic(window, back.data());
}

void FollowLink(HelpWindow& window, const char* link) {
  TopicName target{};
  CopyTopic(link, target);
  // Dropping the target first keeps it from appearing in the history while it is shown. On C with
  // history B, A, a link to A leaves B, then C, B, and shows A.
  RemoveFromHistory(window, target.data());
  PushHistory(window, window.currentTopic.data());
  ShowHelpTopic(window, target.data());
}

bool IsHelpClickEvent() {
  return CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick);
}

}  // namespace

HelpWindow::HelpWindow() { SetClassName(*this, "HelpWindow"); }

HelpWindow::~HelpWindow() {
  // The viewer points at shownTopic, so the window closes before the texts are freed.
  if (IsOpen()) CloseIactor(*this);
  FreeText(shownTopic);
  FreeText(helpText);
}

std::int32_t HelpWindow::HandleEvent() {
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyBackspace) != 0 ||
      IsButtonEvent(static_cast<std::int32_t>(kBackButtonCode)) != 0) {
    GoBack(*this);
    return kHandled;
  }
  if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCloseButtonCode)) != 0) {
    // Unlike Back, this forgets the whole path, so the next topic opened starts without a history.
    for (TopicName& entry : history) entry[0] = '\0';
    CloseIactor(*this);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kIndexButtonCode)) != 0) {
    ShowDocs("TableOfContents");
    return kHandled;
  }
  if (CurrentEvent.kind == kTextEditorEvent) {
    if (const char* link = TextLinkAtClick(nullptr)) FollowLink(*this, link);
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) return kHandled;
  if (IsHelpClickEvent() && IsClickOnIactor(*this) != 0) {
    DragIactor(*this);
    // Remembers where the user dragged the window, because ShowHelpTopic closes and reopens it for
    // each topic.
    top = Bounds().top;
    left = Bounds().left;
    return kHandled;
  }
  return HandleFrameEvent(*this);
}

HelpWindow& TheHelpWindow() {
  if (helpWindow == nullptr) helpWindow = std::make_unique<HelpWindow>();
  return *helpWindow;
}

void DestroyHelpWidgets() { helpWindow.reset(); }

void LoadHelp() {
  // A path in HelpText takes the place of the default file. A missing default file is passed over
  // silently.
  if (HelpText[0] != '\0') {
    IgnoreOutcome(LoadHelpFile(TheHelpWindow(), HelpText), "it tells the user why itself");
    return;
  }
  char path[256];
  IgnoreOutcome(ProgramFilePathOf("Data\\Help.Txt", path), "a name too long leaves the path empty, which no file answers");
  FileObject file;
  file.SetName(path);
  if (file.Exists()) IgnoreOutcome(LoadHelpFile(TheHelpWindow(), path), "it tells the user why itself");
}

void FreeHelp() {
  if (helpWindow == nullptr) return;
  if (helpWindow->IsOpen()) CloseIactor(*helpWindow);
  FreeText(helpWindow->shownTopic);
  FreeText(helpWindow->helpText);
}

Outcome LoadHelpFile(HelpWindow& window, const char* path) {
  window.currentTopic[0] = '\0';
  for (TopicName& entry : window.history) entry[0] = '\0';
  FreeText(window.shownTopic);
  // -1 marks the window as not yet placed, which makes ShowHelpTopic centre it.
  window.top = window.left = -1;
  return LoadTextFile(window.helpText, path, 2);
}

bool FindHelpTopic(HelpWindow& window, const char* topic) {
  char key[kMaxTextLength + 1];
  key[0] = '#';
  StrCopy(topic, key + 1, kMaxTextLength - 1);
  TextLine* line = nullptr;
  for (std::int32_t redirections = 0;; ++redirections) {
    line = FindTopicLine(window, key);
    if (line == nullptr) return false;
    if (!RedirectionOf(*line, key)) break;
    // Bounds the chain, so two topics that redirect to each other end as not found instead of
    // looping forever.
    if (redirections == kMaxHelpRedirections) return false;
  }
  line = NextTextLine(*line);
  while (line != nullptr && IsBlankTextLine(*line)) line = NextTextLine(*line);
  if (line == nullptr) return false;
  // Reached only once the topic is found, so a failed search leaves the shown topic as it was. The
  // name kept is the one asked for, not the redirection's target, and it goes into the title and
  // the history.
  CopyTopic(topic, window.currentTopic);
  FreeText(window.shownTopic);
  for (; line != nullptr && line->Text()[0] != '#'; line = NextTextLine(*line)) {
    TextLine* copy = CopyTextLine(*line);
    if (copy == nullptr) break;
    InsertTextLine(window.shownTopic, *copy, nullptr);
  }
  return true;
}

void ShowHelpTopic(HelpWindow& window, const char* topic) {
  TopicName asked{};
  // With null the search is skipped and the topic last found is shown again.
  if (topic != nullptr) {
    CopyTopic(topic, asked);  // the topic may live in the window's own history
    if (!FindHelpTopic(window, asked.data())) {
      BriefMessage("Help on %s not found", asked.data());
      return;
    }
  }
  if (window.IsOpen()) CloseIactor(window);
  char title[kFormatCapacity];
  Format("Help : %s", title, window.currentTopic.data());
  SetupFrame(window, title, "C", -1, -1, nullptr);
  // The viewer is as high as its text up to 70 percent of the client height: with 1000 pixels, a
  // text of 1200 gets 700.
  const auto viewHeight = std::min(window.shownTopic.totalHeight, static_cast<std::int32_t>(0.7 * ScreenMetrics.clientHeight));
  SetTextEditorDocument(window.viewer, viewHeight, window.shownTopic.widestWidth, &window.shownTopic);
  OpenIactor(window.viewer, &window, 0, 0);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1]};
  // Back and Close share one code, since GoBack closes the window when the history is empty.
  AddButtonRow(window, row, 2,
               {{"Index", kIndexButtonCode}, {HasHistory(window) ? "Back" : "Close", kBackButtonCode}});
  FitFrame(window, -1, -1);
  window.alwaysInFront = kByteOn;
  // Centring needs the size FitFrame has just set: a window 400 high in a client area of 600 gets
  // top 100.
  if (window.top == -1 || window.left == -1) {
    const Rect bounds = window.Bounds();
    window.top = (ScreenMetrics.clientHeight - bounds.height) / 2;
    window.left = (ScreenMetrics.clientWidth - bounds.width) / 2;
  }
  OpenIactor(window, nullptr, window.top, window.left);
  ShowIactor(window, true, true);
  SetFocus(window.viewer, true);
}

void ShowHelp(const char* topic) { ShowHelpTopic(TheHelpWindow(), topic); }

const char* TextLinkAtClick(char* out) {
  if (CurrentEvent.kind != kTextEditorEvent ||
      (CurrentEvent.subKind != kLeftClick && CurrentEvent.subKind != kRightClick) || TheTextClick.line == nullptr) {
    return nullptr;
  }
  std::array<TextRun, kMaxTextRuns> runs;
  const std::int32_t n = ParseTextRuns(*TheTextClick.line, runs.data(), kMaxTextRuns);
  for (std::int32_t i = 0; i < n; ++i) {
    const TextRun& run = runs[static_cast<std::size_t>(i)];
    // The right edge is exclusive: a run at offset 40 with width 30 takes x from 40 to 69, so
    // adjoining runs never both match.
    if (TheTextClick.x < run.offset || TheTextClick.x >= run.offset + run.width) continue;
    if (run.kind != kLinkRun) return nullptr;
    // A caller's buffer must hold kTopicCapacity characters, as longer links are cut to that size
    // including the terminator.
    char* name = out != nullptr ? out : linkBuffer.data();
    const std::int32_t length = std::min(run.length, kTopicCapacity - 1);
    std::copy_n(run.start, length, name);
    name[length] = '\0';
    return name;
  }
  return nullptr;
}

const char* FocusedHelpKey() {
  // Walks outwards from the focused object, so the innermost help key wins.
  for (const Iactor* o = FocusIactor; o != nullptr; o = o->parent) {
    if (o->helpKey[0] != '\0') return o->helpKey.data();
  }
  return nullptr;
}

void HelpForFrames(FrameServiceSeams& seams) {
  seams.showHelp = ShowHelp;
  seams.showDocs = ShowDocs;
}

}  // namespace velto
