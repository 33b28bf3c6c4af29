// The "MIDI Hardware Setup" dialog as a user meets it: the two port lists
// beginning with "None", OK that keeps a choice, Cancel (reached with Tab)
// that brings the old one back, and Help that opens its page of the guide.
#include "shell/setup/MidiSetupDialog.h"

#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/widgets/Button.h"
#include "gui/FrameServiceSeams.h"
#include "realtime/midi/MidiHardwareSetup.h"

namespace velto {
namespace {

class MidiSetupDialogTest : public test::PlayerWindowsTest {
 protected:
  static MidiSetupChoices Offered() {
    MidiSetupChoices choices;
    choices.inputs = {kMidiSetupNone, "Keys In"};
    choices.outputs = {kMidiSetupNone, "Synth Out", "Drums Out"};
    choices.input = 1;
    return choices;
  }
  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }
  static std::string ValueText(Updater& field) {
    ChooserEntry entry;
    FillUpdaterEntry(field, entry);
    return entry.text.data();
  }
  static inline std::string docs;
};

TEST_F(MidiSetupDialogTest, OkKeepsTheChosenPortsCancelAndEscapeBringTheOldOnesBack) {
  const struct {
    const char* what;
    std::vector<std::int32_t> keys;  // after the output list took "Drums Out"
    bool ok;
    std::int32_t output;
  } cases[] = {
      {"Return", {kKeyReturn}, true, 2},
      {"Tab to Cancel and Space", {kKeyTab, kKeyTab, ' '}, false, 0},
      {"Escape", {kKeyEscape}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MidiSetupChoices choices = Offered();
    std::vector<std::string> shown;
    Idle().push_back([&] {
      Frame* frame = ReadyFrontFrame();
      if (frame == nullptr) return;
      EXPECT_STREQ(frame->frameTitle.data(), kMidiSetupTitle);
      Updater* input = FieldLabelled(frame, kMidiSetupInputLabel);
      Updater* output = FieldLabelled(frame, kMidiSetupOutputLabel);
      ASSERT_NE(input, nullptr);
      ASSERT_NE(output, nullptr);
      EXPECT_NE(ButtonWithCode(frame, kHelpButtonCode), nullptr);
      UpdateScreen();
      SavePicture("midi-hardware-setup", *frame);
      shown = {ValueText(*input), ValueText(*output)};
      SetFocus(*output, true);
      SetUpdaterValue(*output, 2);  // as the pull-down list chooses
      for (const std::int32_t key : c.keys) QueueKey(key);
    });
    EXPECT_EQ(RunMidiSetupDialog(choices), c.ok);
    EXPECT_TRUE(Idle().empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"Keys In", kMidiSetupNone}));
    EXPECT_EQ(choices.input, 1);
    EXPECT_EQ(choices.output, c.output);
  }
}

TEST_F(MidiSetupDialogTest, HelpOpensTheDialogsPageOfTheGuide) {
  docs.clear();
  TheFrameServiceSeams().showDocs = [](const char* anchor) { docs = anchor; };
  MidiSetupChoices choices = Offered();
  Idle().push_back([&] {
    Frame* frame = ReadyFrontFrame();
    if (frame == nullptr) return;
    QueueClickOn(*ButtonWithCode(frame, kHelpButtonCode));
    QueueKey(kKeyEscape);
  });
  EXPECT_FALSE(RunMidiSetupDialog(choices));
  EXPECT_EQ(docs, kMidiSetupHelpKey);
}

}  // namespace
}  // namespace velto
