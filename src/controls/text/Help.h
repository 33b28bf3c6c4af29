#pragma once
// Help: the help window, a modeless viewer of the help text file (topics
// begin with "#", "{Link=" name "}" links them, a history of 16 topics
// with Back, Index and Close); ShowDocs, which opens the program's HTML
// documentation in the user's browser at an anchor made from a topic text;
// and the help keys of the focused window.
#include <array>
#include <cstdint>
#include <string>

#include "controls/widgets/Button.h"
#include "controls/text/TextEditor.h"
#include "gui/screen/Frame.h"

namespace velto {

inline constexpr std::int32_t kTopicCapacity = 32;  // 31 characters and the zero
inline constexpr std::int32_t kHelpHistory = 16;
// Redirections followed from one topic before it counts as not found, so
// that "{GoTo=" lines leading round in a circle end.
inline constexpr std::int32_t kMaxHelpRedirections = 16;
inline constexpr FourCC kIndexButtonCode = MakeCode("INDX");
inline constexpr FourCC kBackButtonCode = MakeCode("BACK");

using TopicName = std::array<char, kTopicCapacity>;

class HelpWindow : public Frame {
 public:
  HelpWindow();   // ConstructHelpWindow
  ~HelpWindow() override;  // DestroyHelpWindow: both documents freed
  std::int32_t HandleEvent() override;  // HandleHelpWindowEvent

  TextDocument helpText;
  TextDocument shownTopic;
  TextEditor viewer;
  std::array<Button, 3> buttons;
  TopicName currentTopic{};
  std::array<TopicName, kHelpHistory> history{};
  std::int32_t top = -1;
  std::int32_t left = -1;
};

// The program-wide help window (made on first use).
HelpWindow& TheHelpWindow();

// Start-up: the help text from the setting HelpText, else "@AF\Data\Help.Txt"
// when it exists. Shut-down: frees both documents.
void LoadHelp();
void FreeHelp();
// Resets position, topic and history and reads the file.
Outcome LoadHelpFile(HelpWindow& window, const char* path);
// Whether it was found (the shown topic filled).
bool FindHelpTopic(HelpWindow& window, const char* topic);
// Shows the topic (null: the current one again); "Help on %s not found"
// briefly when there is none.
void ShowHelpTopic(HelpWindow& window, const char* topic);
void ShowHelp(const char* topic);
// The name of the link under the click a text editor reported (TXED), or
// null; `out` holds kTopicCapacity bytes (a program-wide buffer when null).
const char* TextLinkAtClick(char* out);

// The anchor made from a topic text: capitals at word starts, blanks removed.
std::string DocsAnchor(const char* text);
// "Docs\Docs.Html#" + anchor in the program folder (program notation).
std::string DocsTarget(const char* anchor);
// Opens the documentation at the topic's anchor (null: the focused window's
// help key, else "TableOfContents"); where no browser can be launched, the
// guide shows in the program's own window instead.
void ShowDocs(const char* topic);
// Follows a launch of the documentation whose opener still ran when the
// launch's watch ended: when it ends failing (no browser to open with), the
// guide shows in the program's own window after all. Called while idle.
void FollowUpDocsLaunch();
// Whether the guide's text for the program's own window is there to show.
bool GuideInWindowReady();
// The whole guide in a modal text window, opened at the anchor's section
// (at the top when it has none); false when the guide's text cannot be read.
bool ShowGuideInWindow(const char* anchor);
// The help key of the focused object or its nearest parent that has one.
const char* FocusedHelpKey();

struct FrameServiceSeams;
struct StartUpSeams;
// The frames' Help buttons: help topics and the documentation.
void HelpForFrames(FrameServiceSeams& seams);

}  // namespace velto
