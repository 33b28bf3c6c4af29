// Standard MIDI Files through the System menu, as a user meets them on a
// virtual X server of the test's own: "Import" opens the file dialog in the
// song's folder, a click on a MIDI file and Return make it a new song, which
// Play sends to MIDI player 0's port (a second JACK client listens there);
// "Export as MIDI File" and a typed name write the song back as a MIDI file,
// in which python3-mido finds the notes the imported file held. A part file
// of another sequencer comes in the same way once the dialog's filter lists
// it: the player of its port and channel is asked for, and the song is
// "Tallo". Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "MidiListener.h"
#include "PacedUser.h"
#include "PartEditorUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/filechooser/FileChooser.h"
#include "files/MidiFilesTestSupport.h"
#include "files/PartFileBytes.h"
#include "controls/updaters/FramedUpdate.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/door/Transport.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "ToolsMenuWalk.h"

namespace velto::midi_files_x11 {
namespace {

namespace fs = std::filesystem;

// Four quarter notes on channel 1 at 480 ticks a quarter: keys and velocities.
const std::vector<test::HeardNote> kTune{{60, 100}, {62, 90}, {64, 80}, {65, 70}};

std::vector<std::uint8_t> TuneFile() {
  constexpr std::uint8_t kEighth[] = {0x81, 0x70};  // 240 ticks as a variable length
  std::vector<std::uint8_t> events;
  for (const test::HeardNote& note : kTune) {
    const auto key = static_cast<std::uint8_t>(note.key);
    // The first note at once, each other an eighth after the one before ended.
    if (events.empty()) {
      events.push_back(0x00);
    } else {
      events.insert(events.end(), std::begin(kEighth), std::end(kEighth));
    }
    events.insert(events.end(), {0x90, key, static_cast<std::uint8_t>(note.velocity)});
    events.insert(events.end(), std::begin(kEighth), std::end(kEighth));
    events.insert(events.end(), {0x80, key, 0x40});
  }
  events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
  return test::MidiFile(1, 480, {test::MidiTrack(events)});
}

// The note lines of mido's listing of a file.
std::vector<std::string> NotesOf(const fs::path& folder, const fs::path& file) {
  std::vector<std::string> notes;
  for (const std::string& line : test::Mido(folder, "list", file)) {
    if (line.find(" note ") != std::string::npos) notes.push_back(line);
  }
  return notes;
}

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum Step {
  WaitForScreen, ChooseImport, WaitForImportChooser, PickTune, WaitForSong, MetronomeOff, Locating, StartPlaying, Listening, Stopping,
  ChooseExport, WaitForExportChooser, WaitForFile, Quit, Done
};

class MidiFileUser final : public test::PacedUser<Step> {
 public:
  MidiFileUser(const Hand& hand, fs::path folder)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), folder_(std::move(folder)) {}

  std::string importTitle;
  std::string exportTitle;
  bool newSong = false;
  int compositionsBefore = 0;
  int compositionsAfter = 0;
  std::vector<test::HeardNote> heard;

  // The file the export made of the typed name "out" (the program adds
  // the extension).
  fs::path Exported() const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().stem() == "out") return entry.path();
    }
    return {};
  }

 private:
  void Act(std::uint32_t now) override {
    FileChooser& chooser = TheFileChooser();
    switch (step) {
      case WaitForScreen:
        if (!Settled(test::ProgramIsUp(hand_, now, lastClick_))) break;
        ClearScriptedAnswers();  // the start's notices are over: the user answers from here
        song_ = CurrentComposition();
        compositionsBefore = Compositions();
        Advance(ChooseImport, now);
        break;
      case ChooseImport:
        if (Walked(import_.Go(hand_, now), now)) Advance(WaitForImportChooser, now);
        break;
      case WaitForImportChooser:
        if (!Settled(chooser.IsShown() && chooser.fileList.rowHeight > 0)) break;
        importTitle = chooser.frameTitle.data();
        test::SavePictureOfScreen(hand_, "MidiFiles-Import");
        test::ClickListRow(hand_, chooser.fileList, test::ListRowShowing(chooser.fileList, "Tune.mid"));
        Advance(PickTune, now);
        break;
      case PickTune:
        if (!Settled(true)) break;
        hand_.Key(XK_Return);
        Advance(WaitForSong, now);
        break;
      case WaitForSong: {
        const Composition* song = CurrentComposition();
        if (!Settled(song != nullptr && song != song_ && !chooser.IsShown())) break;
        newSong = song->type == kSongComposition && song->parts != nullptr;
        compositionsAfter = Compositions();
        test::SavePictureOfScreen(hand_, "MidiFiles-Imported");
        Advance(MetronomeOff, now);
        break;
      }
      case MetronomeOff:
        // The song's notes alone go to the listener.
        if (!metronome_.Reached(hand_, false, now)) break;
        EngineLocateTo(0);
        Advance(Locating, now);
        break;
      case Locating:
        if (EngineSongPosition() != 0) break;
        heardMark_ = test::NotesHeard::Now().Count();
        Advance(StartPlaying, now);
        break;
      case StartPlaying:
        if (play_.Reached(hand_, true, now)) Advance(Listening, now);
        break;
      case Listening: {
        std::vector<test::HeardNote> notes = test::NotesHeard::Now().After(heardMark_);
        if (notes.size() < kTune.size()) break;
        notes.resize(kTune.size());
        heard = notes;
        Advance(Stopping, now);
        break;
      }
      case Stopping:
        if (play_.Reached(hand_, false, now)) Advance(ChooseExport, now);
        break;
      case ChooseExport:
        if (Walked(export_.Go(hand_, now), now)) Advance(WaitForExportChooser, now);
        break;
      case WaitForExportChooser:
        if (!Settled(chooser.IsShown() && chooser.fileNameField.IsShown())) break;
        exportTitle = chooser.frameTitle.data();
        test::SavePictureOfScreen(hand_, "MidiFiles-Export");
        // Over the name the field proposes.
        hand_.Control(true);
        hand_.Key(XK_a);
        hand_.Control(false);
        for (const char c : std::string("out")) hand_.Key(static_cast<unsigned long>(c));
        hand_.Key(XK_Return);
        Advance(WaitForFile, now);
        break;
      case WaitForFile:
        // The file takes its name only once it is whole and closed.
        if (!Settled(Exported() != fs::path() && !chooser.IsShown())) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  static int Compositions() {
    int count = 0;
    for (const Composition* c = CurrentProject()->compositions; c != nullptr; c = c->Next()) ++count;
    return count;
  }

  const Hand& hand_;
  fs::path folder_;
  test::WayToSystemCommand import_{kImportCode};
  test::WayToSystemCommand export_{kExportAsMidiFileCode};
  test::PanelSwitch play_ = test::PlayButton();
  test::PanelSwitch metronome_ = test::MetronomeButton();
  const Composition* song_ = nullptr;
  int heardMark_ = 0;
  std::uint32_t lastClick_ = 0;
};

// The way to a part file: Import, the filter's "File type filter" switched
// off with Tab and Space, the file chosen, and the question for its player
// answered with a click beside it.
enum PartStep { PartWaitForScreen, PartChooseImport, OpenFilter, SwitchTypesOff, CloseFilter, WaitForFilterClosed, PickPartFile,
                AnswerPlayer, WaitForTallo, PartQuit, PartDone };

class PartFileUser final : public test::PacedUser<PartStep> {
 public:
  explicit PartFileUser(const Hand& hand) : PacedUser(PartWaitForScreen, PartQuit, PartDone), hand_(hand) {}

  std::string playerQuestion;  // the label of the player's field
  std::string song;
  int notes = 0;

 private:
  void Act(std::uint32_t now) override {
    FileChooser& chooser = TheFileChooser();
    switch (step) {
      case PartWaitForScreen:
        if (!Settled(test::ProgramIsUp(hand_, now, lastClick_))) break;
        ClearScriptedAnswers();  // the start's notices are over: the user answers from here
        song_ = CurrentComposition();
        Advance(PartChooseImport, now);
        break;
      case PartChooseImport:
        if (Walked(import_.Go(hand_, now), now)) Advance(OpenFilter, now);
        break;
      case OpenFilter:
        if (!Settled(chooser.IsShown() && chooser.fileList.rowHeight > 0)) break;
        test::ClickCentre(hand_, chooser.tools[5]);  // the filter
        Advance(SwitchTypesOff, now);
        break;
      case SwitchTypesOff: {
        Frame* filter = test::DialogTitled("File Filter");
        Updater* types = filter != nullptr ? test::FieldLabelled(filter, "File type filter") : nullptr;
        if (!Settled(types != nullptr)) break;
        test::SavePictureOfScreen(hand_, "MidiFiles-Filter");
        // From the name field to the switch, and Space turns it off.
        hand_.Key(XK_Tab);
        hand_.Key(XK_space);
        Advance(CloseFilter, now);
        break;
      }
      case CloseFilter: {
        Frame* filter = test::DialogTitled("File Filter");
        Updater* types = filter != nullptr ? test::FieldLabelled(filter, "File type filter") : nullptr;
        if (!Settled(types != nullptr && GetUpdaterValue(*types) == 0)) break;
        test::ClickCentre(hand_, *test::ButtonWithCode(filter, kOkButtonCode));
        Advance(WaitForFilterClosed, now);
        break;
      }
      case WaitForFilterClosed:
        if (!Settled(test::DialogTitled("File Filter") == nullptr &&
                     test::ListRowShowing(chooser.fileList, "Tune.prt") >= 0)) {
          break;
        }
        test::ClickListRow(hand_, chooser.fileList, test::ListRowShowing(chooser.fileList, "Tune.prt"));
        Advance(PickPartFile, now);
        break;
      case PickPartFile:
        if (!Settled(true)) break;
        hand_.Key(XK_Return);
        Advance(AnswerPlayer, now);
        break;
      case AnswerPlayer: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (!Settled(dialog != nullptr && !chooser.IsShown() && dialog->fieldCount > 0)) break;
        const char* label = dialog->fields[0].label;
        playerQuestion = label != nullptr ? label : "";
        test::SavePictureOfScreen(hand_, "MidiFiles-PartPlayer");
        hand_.Click(4, 4);  // the one-field dialog has no buttons: a click beside it keeps the choice
        Advance(WaitForTallo, now);
        break;
      }
      case WaitForTallo: {
        const Composition* current = CurrentComposition();
        if (!Settled(current != nullptr && current != song_ && current->parts != nullptr &&
                     dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) == nullptr)) {
          break;
        }
        song = current->name;
        for (const Event* e = current->parts->sequence->events; e != nullptr; e = e->Next()) ++notes;
        test::SavePictureOfScreen(hand_, "MidiFiles-PartImported");
        Advance(PartQuit, now);
        break;
      }
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToSystemCommand import_{kImportCode};
  const Composition* song_ = nullptr;
  std::uint32_t lastClick_ = 0;
};

#endif

class MidiFilesOnX11 : public test::HandOnX11 {};

TEST_F(MidiFilesOnX11, TheSystemMenuImportsAMidiFileIntoASongThatPlaysAndExportsItWithTheSameNotes) {
#if VELTO_HAVE_XTEST
  if (!test::HaveMido()) GTEST_SKIP() << "python3-mido is not installed (./setup installs it)";
  const test::MidiListener listener(test::NotesHeard::Listen);
  ASSERT_EQ(listener.Problem(), "");
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  const fs::path tune = songs / "Tune.mid";
  test::WriteBytes(tune, TuneFile());
  const std::vector<std::string> tuneNotes = NotesOf(songs, tune);
  ASSERT_EQ(tuneNotes.size(), kTune.size()) << "mido reads the file the test made";

  MidiFileUser user(TheHand(), songs);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Eighths.Vlt", test::WriteEighths, listener.Settings()), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.importTitle, "Import file ...");
  EXPECT_TRUE(user.newSong) << "the file becomes a song with parts";
  EXPECT_EQ(user.compositionsAfter, user.compositionsBefore + 1);
  EXPECT_EQ(user.heard, kTune) << "Play sends the file's notes to the MIDI port";
  EXPECT_EQ(user.exportTitle, "Save MIDI File");
  const fs::path out = user.Exported();
  ASSERT_FALSE(out.empty()) << "no MIDI file was written";
  EXPECT_EQ(NotesOf(songs, out), tuneNotes) << "mido reads the same notes back";
#endif
}

TEST_F(MidiFilesOnX11, APartFileOfAnotherSequencerImportsOnceTheFilterListsIt) {
#if VELTO_HAVE_XTEST
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  test::PartRecord part;
  part.events = test::PartNote(60, 0, 100, 96);
  const auto second = test::PartNote(64, 96, 90, 96);
  part.events.insert(part.events.end(), second.begin(), second.end());
  test::WriteBytes(songs / "Tune.prt", test::PartFile(4712, {part}, 1));

  PartFileUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Eighths.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.playerQuestion, "Player for Port A, Chan  1");
  EXPECT_EQ(user.song, "Tallo");
  EXPECT_EQ(user.notes, 2);
#endif
}

}  // namespace
}  // namespace velto::midi_files_x11
