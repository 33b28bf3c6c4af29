// Text documents: mark-up runs, lines in and out of the list, files with
// font lines, the text and HTML writers, and the text editor's scrolling and
// line clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

using test::DialogTest;

// Gives each test an empty document and a temporary folder. Lines that are linked into the
// document are released in TearDown; a line that a test has unlinked or never added must be freed
// by the test.
class TextDocumentTest : public DialogTest {
 protected:
  void TearDown() override {
    FreeText(document);
    DialogTest::TearDown();
  }
  // Adds the text as a line, splits it and copies the runs out. Each call leaves its line in the
  // document.
  std::vector<std::pair<FourCC, std::string>> Runs(const char* text) {
    TextLine* line = AddTextLineText(document, text);
    std::vector<TextRun> runs(kMaxTextRuns);
    const std::int32_t n = ParseTextRuns(*line, runs.data(), kMaxTextRuns);
    std::vector<std::pair<FourCC, std::string>> out;
    // A run is a start and a length, so the length has to be given when its text is copied.
    for (std::int32_t i = 0; i < n; ++i) out.emplace_back(runs[i].kind, std::string(runs[i].start, runs[i].length));
    return out;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (folder.path() / name).string();
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the path is returned. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) {
      texts.emplace_back(line->Text());
    }
    return texts;
  }
  TextDocument document;
  test::TempFolder folder;
};

TEST_F(TextDocumentTest, MarkUpSplitsALineIntoRuns) {
  using Runs_ = std::vector<std::pair<FourCC, std::string>>;
  // The tag's name is matched in either case, as this lower-case one and the capitals below show.
  EXPECT_EQ(Runs("See {link=Tempo} now"), (Runs_{{kTextRun, "See "}, {kLinkRun, "Tempo"}, {kTextRun, " now"}}));
  // Without a closing brace the link runs to the end of the line.
  EXPECT_EQ(Runs("{Link=Open the file"), (Runs_{{kLinkRun, "Open the file"}}));
  // An unknown brace stays as plain text, but it begins a new run.
  EXPECT_EQ(Runs("a {b} c"), (Runs_{{kTextRun, "a "}, {kTextRun, "{b} c"}}));
  EXPECT_EQ(Runs("{Title=Tempo}"), (Runs_{{kTitleRun, "Tempo"}}));
  std::string links;
  for (int i = 0; i < 70; ++i) links += "{Link=w}";
  // This line is made outside the document with room for exactly this text, so it is freed by hand
  // below.
  TextLine* wide = NewTextLine(static_cast<std::int32_t>(links.size()));
  SetTextLineText(*wide, links.c_str());
  std::vector<TextRun> many(kMaxTextRuns);
  // Of the 70 links only 64 fit the limit; the other six are left out.
  EXPECT_EQ(ParseTextRuns(*wide, many.data(), kMaxTextRuns), 64);
  FreeTextLine(wide);
  TextLine* line = AddTextLineText(document, "ab{Title=cd}");
  std::vector<TextRun> runs(kMaxTextRuns);
  ParseTextRuns(*line, runs.data(), kMaxTextRuns);
  // Offsets and widths count only what is shown: "cd" begins after "ab", and the mark-up takes no
  // room.
  EXPECT_EQ(runs[1].offset, TextWidth("ab", kLargeFont));
  EXPECT_EQ(line->width, TextWidth("abcd", kLargeFont));
}

TEST_F(TextDocumentTest, UnlinkingKeepsTheListWhole) {
  TextLine* a = AddTextLine(document, "line %i", 1);
  TextLine* b = AddTextLine(document, "line %i", 2);
  EXPECT_EQ(document.totalHeight, 2 * FontHeight(kLargeFont));
  UnlinkTextLine(document, *b, true);
  EXPECT_EQ(LastTextLine(document), a);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(document.totalHeight, FontHeight(kLargeFont));
  UnlinkTextLine(document, *a, true);
  EXPECT_EQ(document.first, nullptr);
  EXPECT_EQ(document.lineCount, 0);
  // Unlinked lines no longer belong to the document, so FreeText would not reach them.
  FreeTextLine(a);
  FreeTextLine(b);
  TextLine* copy = nullptr;
  {
    TextLine* c = AddTextLineText(document, "   \t");
    EXPECT_TRUE(IsBlankTextLine(*c));
    copy = CopyTextLine(*c);
  }
  ASSERT_NE(copy, nullptr);
  // A copy gets just the room that its text needs.
  EXPECT_EQ(copy->capacity, copy->length);
  // Linking hands the copy to the document, which then releases it with its other lines.
  InsertTextLine(document, *copy, nullptr);
  EXPECT_EQ(document.lineCount, 2);
}

TEST_F(TextDocumentTest, FontLinesSetTheFontOfTheLinesAfterThemAndLinesStayAsRead) {
  // Mixes both kinds of line end and both spellings of the font tag, and has a percent sign that
  // must come through unchanged.
  const std::string path = Write("Read.Txt", "One\r\nTwo 100%\r\n{Font=Small\r\nThree\nFour\n{font=medium\nFive\n");
  ASSERT_EQ(LoadTextFile(document, path.c_str(), 2), Outcome::Done);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"One", "Two 100%", "Three", "Four", "Five"}));
  std::vector<int> fonts;
  for (TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) fonts.push_back(line->font);
  // Font lines are used up and do not appear as text. The first two lines keep the font 2 given to
  // the call, Small sets 0 for the next two, and medium sets 1 for the last.
  EXPECT_EQ(fonts, (std::vector<int>{2, 2, 0, 0, 1}));
  EXPECT_EQ(LoadTextFile(document, (folder.path() / "Missing.Txt").c_str(), 2), Outcome::Failed);
}

TEST_F(TextDocumentTest, SavingWritesTheLinesAndAnEmptyDocumentWritesNothing) {
  const std::string empty = (folder.path() / "Empty").string();
  EXPECT_EQ(SaveTextFile(document, empty.c_str(), -1), Outcome::Done);
  // Saving an empty document counts as done, yet no file is made.
  EXPECT_FALSE(std::filesystem::exists(empty + ".Txt"));
  AddTextLineText(document, "first");
  AddTextLineText(document, "second {Link=x}");
  const std::string path = (folder.path() / "Saved").string();
  ASSERT_EQ(SaveTextFile(document, path.c_str(), -1), Outcome::Done);
  // The extension is added to the given path, mark-up is written as it stands, and the last line
  // gets a line end too.
  EXPECT_EQ(Read(path + ".Txt"), "first\r\nsecond {Link=x}\r\n");
  EXPECT_EQ(SaveTextFile(document, nullptr, -1), Outcome::Failed);  // nobody chose a file
}

TEST_F(TextDocumentTest, HtmlExportMakesHeadingsRulesLinksAndTitles) {
  AddTextLineText(document, "#Tempo", 1);
  AddTextLineText(document, "Set it {Link=Here} and {Title=Now}", 1);
  // An empty line becomes a paragraph mark in the page.
  AddTextLineText(document, "", 1);
  // The change of font from 1 to 0 closes the font element and opens a smaller one. Lines that
  // share a font share one element.
  AddTextLineText(document, "#=", 0);
  const std::string path = (folder.path() / "Page").string();
  ASSERT_EQ(ExportTextAsHtml(document, path.c_str()), Outcome::Done);
  // A heading also gets an anchor with its own text as the name, and a link points to the anchor
  // named like its text, so links find headings by their wording.
  EXPECT_EQ(Read(path + ".HTML"),
            "<font size=-1>\r\n<h2><a name=\"Tempo\"><u>Tempo</u></a></h2>\r\n"
            "Set it <a href=\"#Here\">Here</a> and <b><u>Now</u></b><br><p>\r\n"
            "</font>\r\n<font size=-2>\r\n<p><hr width=\"100%\"><br>\r\n</font>\r\n");
}

class TextEditorTest : public TextDocumentTest {
 protected:
  // Fills the document before the editor is given it, since the height of the text decides whether
  // a scroll bar is needed.
  void OpenEditor(std::int32_t lines, std::int32_t height) {
    for (std::int32_t i = 0; i < lines; ++i) AddTextLine(document, "Line %i", i);
    SetTextEditorDocument(editor, height, 60, &document);
    OpenIactor(editor, &parent_, 10, 10);
    Show();
  }
  TextEditor editor;
};

TEST_F(TextEditorTest, ATallTextScrollsByArrowsAndPages) {
  OpenEditor(20, 40);
  ASSERT_TRUE(editor.scrollBar.IsOpen());
  // The scroll bar is added outside the text, so the text keeps its 60 pixels.
  EXPECT_EQ(editor.Bounds().width, 60 + 16);
  Key(editor, kKeyArrowDown);
  EXPECT_EQ(editor.scrollOffset, 8);
  Key(editor, kKeyPageDown);
  // A page is the height of the view: 8 + 40 = 48. An arrow moves by 8.
  EXPECT_EQ(editor.scrollOffset, 48);
  Key(editor, kKeyArrowUp);
  EXPECT_EQ(editor.scrollOffset, 40);
  TextEditor small;
  // The height is exactly that of the text, the limit at which no scroll bar is needed.
  SetTextEditorDocument(small, document.totalHeight, 60, &document);
  OpenIactor(small, &parent_, 0, 100);
  EXPECT_FALSE(small.scrollBar.IsOpen());
  EXPECT_EQ(small.Bounds().width, 60);
}

TEST_F(TextEditorTest, AClickOnALineTellsTheParentWhichLine) {
  OpenEditor(3, 40);
  const std::int32_t h = FontHeight(kLargeFont);
  // The editor starts at row 10, so one line height and one pixel further down is inside the
  // second line.
  Click(editor, 10 + h + 1, 15);
  EXPECT_EQ(TheTextClick.line, NextTextLine(*FirstTextLine(document)));
  // The column is counted from the editor's left edge: 15 - 10 = 5.
  EXPECT_EQ(TheTextClick.x, 5);
}

TEST_F(TextEditorTest, ATextWindowRunsUntilOkOrAKeyItDoesNotUse) {
  for (int i = 0; i < 30; ++i) AddTextLine(document, "Report line %i", i);
  // Both keys are queued first, because the window runs until it is closed. The arrow is used for
  // scrolling, and the letter, which the window does not use, ends it.
  QueueKey(kKeyArrowDown);
  QueueKey('q');
  ShowTextWindow(-1, -1, "Report", document, 0);
  // The font passed to the window is written into the document's lines and stays there afterwards.
  EXPECT_EQ(FirstTextLine(document)->font, 0);
  EXPECT_EQ(QueuedEventCount(), 0);
}

}  // namespace
}  // namespace velto
