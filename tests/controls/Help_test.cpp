// Help topics from a help file (redirections, links and the history), the
// documentation anchors, and the tool tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/text/Help.h"
#include "controls/text/TextEditor.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "controls/tracking/MouseOver.h"
#include "kernel/system/Browser.h"
#include "kernel/messages/MessageBox.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

using test::DialogTest;

// The fixture writes a help text to a temporary folder, loads it into the one shared help window
// and reads back what that window shows. Links are followed by sending the window the same event
// the viewer would send.
class HelpTest : public DialogTest {
 protected:
  void LoadFile(const std::string& text) {
    const std::string path = (folder.path() / "Help.Txt").string();
    // Binary mode keeps the line ends as the test wrote them. The unnamed stream is destroyed at
    // the end of this statement, so the file is flushed and closed before it is loaded.
    std::ofstream(path, std::ios::binary) << text;
    // A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(LoadHelpFile(TheHelpWindow(), path.c_str()), Outcome::Done);
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> lines;
    // The lines come back as raw text, so a link still reads as "{Link=Beta}".
    for (TextLine* l = FirstTextLine(TheHelpWindow().shownTopic); l != nullptr; l = NextTextLine(*l)) {
      lines.emplace_back(l->Text());
    }
    return lines;
  }
  // A click on the first link of the topic's first line, as the viewer reports it.
  static void ClickFirstLink() {
    HelpWindow& window = TheHelpWindow();
    TextLine* line = FirstTextLine(window.shownTopic);
    TextRun runs[kMaxTextRuns];
    const std::int32_t n = ParseTextRuns(*line, runs, kMaxTextRuns);
    for (std::int32_t i = 0; i < n; ++i) {
      if (runs[i].kind != kLinkRun) continue;
      // The event carries no text position, so the click is put in this global before it is sent.
      // One past the run's offset is a place inside the link.
      TheTextClick = {line, runs[i].offset + 1};
      SendEvent(window, kTextEditorEvent, kLeftClick, 0);
      return;
    }
    FAIL() << "no link";
  }
  // The second button reads "Back" while there is history to return to and "Close" otherwise.
  static std::string BackLabel() { return TheHelpWindow().buttons[1].face.text; }
  test::TempFolder folder;
};

TEST_F(HelpTest, TopicsAreFoundByTheirBeginningInAnyCaseAfterBlankLines) {
  // Alpha is followed by three blank lines, one of them holding two spaces, and none may show up
  // in the topic. The line "#-" ends the text of Beta.
  LoadFile("#Alpha\r\n\r\n  \r\n\r\nText of {Link=Beta}\r\nmore\r\n#Beta\r\nText B\r\n#-\r\n#Longer Name\r\nX\r\n");
  EXPECT_TRUE(FindHelpTopic(TheHelpWindow(), "alpha"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Text of {Link=Beta}", "more"}));
  // A beginning is enough to find a topic: "Longer" leads to "Longer Name".
  EXPECT_TRUE(FindHelpTopic(TheHelpWindow(), "Longer"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"X"});
  EXPECT_TRUE(FindHelpTopic(TheHelpWindow(), "Beta"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Text B"});
  EXPECT_FALSE(FindHelpTopic(TheHelpWindow(), "Gamma"));
}

TEST_F(HelpTest, RedirectionsShowTheTargetUnderTheAskedNameAndCirclesEnd) {
  // Gamma is sent on to Beta, while Loop1 and Loop2 point at each other. A search that followed
  // them without a check for circles would never return. The line ends are bare newlines here,
  // unlike in the test above.
  LoadFile("#Gamma {GoTo=Beta}\n#Beta\nText B\n#Loop1 {GoTo=Loop2}\n#Loop2 {goto=Loop1}\n");
  ShowHelpTopic(TheHelpWindow(), "Gamma");
  ASSERT_TRUE(TheHelpWindow().IsOpen());
  // The title keeps the name that was asked for, although the text is Beta's.
  EXPECT_STREQ(TheHelpWindow().frameTitle.data(), "Help : Gamma");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Text B"});
  EXPECT_EQ(BackLabel(), "Close");
  EXPECT_FALSE(FindHelpTopic(TheHelpWindow(), "Loop1"));
  ShowHelpTopic(TheHelpWindow(), "Nothing");
  EXPECT_EQ(LastShownBox().text, "Help on Nothing not found");
}

TEST_F(HelpTest, LinksFillTheHistoryWhichBackEmpties) {
  std::string text;
  // Each topic T0 to T17 links to the next, so a chain of clicks can run through them without
  // repeating one.
  for (int i = 0; i < 18; ++i) text += "#T" + std::to_string(i) + "\nGo to {Link=T" + std::to_string(i + 1) + "}\n";
  text += "#T18\nEnd\n";
  LoadFile(text);
  ShowHelpTopic(TheHelpWindow(), "T0");
  // Seventeen clicks lead from T0 to T17 and leave seventeen names behind, one more than fit. The
  // newest is in front, so entry i holds T(16 - i): entry 0 is T16 and entry 15 is T1.
  for (int i = 0; i < 17; ++i) ClickFirstLink();
  HelpWindow& window = TheHelpWindow();
  EXPECT_STREQ(window.currentTopic.data(), "T17");
  EXPECT_STREQ(window.history[0].data(), "T16");
  EXPECT_STREQ(window.history[15].data(), "T1");  // T0 fell off the end
  EXPECT_EQ(BackLabel(), "Back");
  // Backspace goes back one step, from T17 to the front entry T16.
  SendEvent(window, kKeyDown, kKeyBackspace);
  EXPECT_STREQ(window.currentTopic.data(), "T16");
  // A link to a topic already in the history moves it to the top once.
  ShowHelpTopic(window, "T3");
  ClickFirstLink();  // to T4, which is in the history
  std::int32_t fours = 0;
  for (const TopicName& entry : window.history) fours += std::string(entry.data()) == "T4" ? 1 : 0;
  // T4 is now the topic on show, so its name is gone from the history, and T3, just left, stands
  // in front.
  EXPECT_EQ(fours, 0);
  EXPECT_STREQ(window.history[0].data(), "T3");
  SendEvent(window, kKeyDown, kKeyEscape);
  EXPECT_FALSE(window.IsOpen());
  // Closing empties the history, so the next topic opens as a fresh start with "Close" on the
  // button.
  EXPECT_EQ(window.history[0][0], '\0');
  ShowHelpTopic(window, "T18");
  EXPECT_EQ(BackLabel(), "Close");
  SendEvent(window, kKeyDown, kKeyEnter);
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(HelpTest, DocumentationAnchorsAreCapitalisedWordsWithoutBlanks) {
  // The first letter of each word is raised and the blanks are dropped; everything else stays,
  // including "->" and dots. A name that already has this form, such as "FileAndFolderChooser",
  // passes through unchanged.
  EXPECT_EQ(DocsAnchor("three small words"), "ThreeSmallWords");
  EXPECT_EQ(DocsAnchor("Tools->Mixdown To File"), "Tools->MixdownToFile");
  EXPECT_EQ(DocsAnchor("Position ...Window"), "Position...Window");
  EXPECT_EQ(DocsAnchor("FileAndFolderChooser"), "FileAndFolderChooser");
  EXPECT_EQ(DocsAnchor("The Key Editor"), "TheKeyEditor");
  EXPECT_EQ(DocsTarget("TableOfContents"), "@AF\\Docs\\Docs.Html#TableOfContents");
}

TEST_F(HelpTest, AFailedBrowserLaunchTellsWhereTheDocumentationLies) {
  std::array<char, 256> saved{};
  // HtmlBrowser is a global buffer shared with other tests. It is saved whole here and copied back
  // at the end, which the EXPECT checks in between can't prevent.
  std::copy_n(HtmlBrowser, 256, saved.begin());
  // The path names a file that doesn't exist in the fresh temporary folder, so the launch is bound
  // to fail.
  std::snprintf(HtmlBrowser, sizeof HtmlBrowser, "%s", (folder.path() / "no-such-browser").c_str());
  EXPECT_EQ(FocusedHelpKey(), nullptr);
  ShowDocs(nullptr);
  EXPECT_EQ(LastShownBox().text,
            "Your default browser couldn't be launched.\nYou can find the documentation in the 'Docs' folder within "
            "the Velto folder.");
  std::copy_n(saved.begin(), 256, HtmlBrowser);
}

// Where no browser can be launched, the guide shows in the program's own
// text window, opened at the asked section, and no box says the same first.
class GuideWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::copy_n(HtmlBrowser, 256, saved_.begin());
    std::snprintf(HtmlBrowser, sizeof HtmlBrowser, "%s", (folder.path() / "no-such-browser").c_str());
  }
  // The browser path and the input callback are global. A callback left installed could go on
  // queueing Escape in later tests.
  void TearDown() override {
    std::copy_n(saved_.begin(), 256, HtmlBrowser);
    TheInputWatch().pumped = nullptr;
    DialogTest::TearDown();
  }
  static void WriteGuide() {
    // VELTO_HOME must be set, since a path can't be built from the null pointer getenv would
    // otherwise return.
    const std::filesystem::path docs = std::filesystem::path(std::getenv("VELTO_HOME")) / "Docs";
    std::filesystem::create_directories(docs);
    std::ofstream guide(docs / "Guide.Txt", std::ios::binary);
    for (const char* anchor : {"TableOfContents", "TheKeyEditor", "TheListEditor"}) {
      guide << "#" << anchor << "\r\n{Title=Heading of " << anchor << "}\r\n";
      // A section takes 63 lines with its anchor, title and closing blank line, so 126 lines of
      // the file lie before TheListEditor. Its heading can be the top line only if the window
      // really went there.
      for (int i = 0; i < 60; ++i) guide << "A line of " << anchor << "\r\n";
      guide << "\r\n";
    }
  }
  // What the window showed: its title and the line at the top of its view.
  static inline std::string title;
  static inline std::string topLine;
  // This must be called before ShowDocs, because the callback does its work while the window is
  // open. It notes the title and top line, then queues the Escape that closes the window.
  static void NoteWindowThenEscape() {
    title.clear();
    topLine.clear();
    TheInputWatch().pumped = [] {
      const Frame* window = AsFrame(TopLevelList);
      const auto* editor = dynamic_cast<const TextEditor*>(FocusIactor);
      // The callback may run before the window is up, so it waits until a text editor has the
      // focus. A title already noted marks the work as done, so Escape is queued once.
      if (window == nullptr || editor == nullptr || !title.empty()) return;
      title = window->frameTitle.data();
      std::int32_t y = 0;
      for (const TextLine* line = FirstTextLine(*editor->document); line != nullptr; line = NextTextLine(*line)) {
        if (y >= editor->scrollOffset) {
          topLine = line->Text();
          break;
        }
        y += line->height;
      }
      QueueKey(kKeyEscape);
    };
  }

 private:
  test::TempFolder folder;
  std::array<char, 256> saved_{};
};

TEST_F(GuideWindowTest, WithoutABrowserTheGuideOpensAtTheAskedSectionInTheProgramsOwnWindow) {
  WriteGuide();
  struct Case {
    const char* topic;
    const char* top;
  };
  // A known topic opens at its section heading. An unknown one opens at a line that says why the
  // guide is shown here.
  for (const Case& c : {Case{"The List Editor", "{Title=Heading of TheListEditor}"},
                        Case{"Nothing the guide knows", "Your default browser couldn't be launched, so Velto shows its guide here."}}) {
    SCOPED_TRACE(c.topic);
    // This plants a known text as the last box. If ShowDocs raised a box of its own, the final
    // check would find that one instead.
    OsMessageBox("Before");
    NoteWindowThenEscape();
    ShowDocs(c.topic);
    EXPECT_EQ(title, "Velto guide");
    EXPECT_EQ(topLine, c.top);
    EXPECT_EQ(LastShownBox().text, "Before") << "a box said it first";
  }
}

// Every window's help button and the Help menu find a section of the
// guide the build ships, under a heading written for people.
TEST(ShippedGuide, EveryHelpKeyOfTheProgramHasASectionWithAReadableHeading) {
  std::ifstream file(std::filesystem::path(VELTO_APP_DIR) / "Docs" / "Guide.Txt", std::ios::binary);
  ASSERT_TRUE(file) << "the build ships no guide";
  std::map<std::string, std::string> headings;
  std::string anchor;
  for (std::string line; std::getline(file, line);) {
    // The file is read in binary mode, so the carriage return has to be taken off by hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("#")) anchor = line.substr(1);
    else if (line.starts_with("{Title=") && !anchor.empty()) headings[anchor] = line.substr(7, line.size() - 8);
  }
  for (const char* key :
       {"TableOfContents", "FastKeys", "FileAndFolderChooser", "LogicalSelector", "Messages",
        "MidiPlayers:ControllerMapping", "MouseToolBox", "Overview", "RecordingAudio", "SysexEditor",
        "SystemMenu:MidiPlayers", "SystemMenu:PluginManager", "SystemMenu:Skin", "SystemMenu:AudioHardware",
        "SystemMenu:MidiHardware", "SystemMenu:Grafical Preferences", "SystemMenu:Musical Preferences",
        "SystemMenu:Technical Preferences", "SystemMenu:Other Preferences", "The Audio Mixing Desk",
        "The Control Panel", "The Grafix Editor", "The Key Editor", "The List Editor", "The Loop Composer",
        "The Midi Mixing Desk", "The Patch Editor", "The Play Room", "The Program Editor", "The Song Composer",
        "The Synth Rack", "The Vozi Zade", "ToolsMenu:KeyboardMapper", "ToolsMenu:TempoController",
        "ToolsMenu:WaveManager", "WaveLabo:TimeStretch", "Position ...Window", "Velocity Window", "The Pools"}) {
    SCOPED_TRACE(key);
    // Keys are turned into anchors by the program's own function, so "The Key Editor" is looked up
    // as "TheKeyEditor".
    const auto found = headings.find(DocsAnchor(key));
    // This has to be an ASSERT, because the next line reads through the iterator.
    ASSERT_NE(found, headings.end()) << "no section";
    const std::string& heading = found->second;
    // A key of several words needs a heading of several words; a single word such as "Overview"
    // may stand alone.
    if (std::string(key).find(' ') != std::string::npos) {
      EXPECT_NE(heading.find(' '), std::string::npos) << heading;
    }
    for (const char* id : {"->", "Menu:", "TheMidi"}) EXPECT_EQ(heading.find(id), std::string::npos) << heading;
  }
}

class MouseOverTest : public DialogTest {};

TEST_F(MouseOverTest, ATipWithoutHelpKeyOpensBelowRightAndClosesWhenTheMouseGoesUp) {
  Show();
  SetTitleText(parent_, "Parent");
  CursorState.y = 30;
  CursorState.x = 40;
  // Scripted steps feed the pointer position, row first, that the tip reads when it opens and at
  // each poll.
  test::ScriptedInput::steps.push_back({30, 40, 0, 1, {}});
  ShowMouseOver(TheMouseOver(), parent_, -1, -1);
  MouseOver& tip = TheMouseOver();
  ASSERT_TRUE(tip.IsOpen());
  // The tip lies 8 pixels below and to the right of the pointer: 30 + 8 and 40 + 8.
  EXPECT_EQ(tip.Bounds().top, 38);
  EXPECT_EQ(tip.Bounds().left, 48);
  EXPECT_FALSE(tip.helpButton.IsOpen());
  test::ScriptedInput::steps.push_back({30, 40, 0, 1, {}});
  SendEvent(tip, kPoll);
  EXPECT_TRUE(tip.IsOpen());  // the mouse has not moved
  // One row up, from 30 to 29, is enough to close the tip.
  test::ScriptedInput::steps.push_back({29, 40, 0, 1, {}});
  SendEvent(tip, kPoll);
  EXPECT_FALSE(tip.IsOpen());
  Iactor untitled;
  // An object without a title has nothing to show, so the tip stays closed.
  ShowMouseOver(tip, untitled, -1, -1);
  EXPECT_FALSE(tip.IsOpen());
}

TEST_F(MouseOverTest, ATipWithAHelpKeyPutsThePointerOnItsHelpButton) {
  Show();
  SetTitleText(parent_, "Tempo");
  SetHelpKeyText(parent_, "Tempo");
  test::ScriptedInput::steps.push_back({60, 100, 0, 1, {}});
  ShowMouseOver(TheMouseOver(), parent_, -1, -1);
  MouseOver& tip = TheMouseOver();
  ASSERT_TRUE(tip.helpButton.IsOpen());
  EXPECT_EQ(tip.helpButton.code, static_cast<std::int32_t>(kHelpButtonCode));
  // The bench's skin has no help button picture: the button is empty and
  // the pointer lies at the tip's right margin, where the button ends.
  const Layout& layout = GetLayout(&LayoutSettings[kMouseOverHelpLayout]);
  // The tip is centred on the pointer's row: with a height of 20 its top would be at 50.
  EXPECT_EQ(tip.Bounds().top, 60 - tip.Bounds().height / 2);
  EXPECT_EQ(tip.Bounds().Right() - layout.rightMargin, 100);
}

}  // namespace
}  // namespace velto
