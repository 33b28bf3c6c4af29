// Record Audio as a user meets it, on a virtual X server of the test's own
// with a JACK server (dummy back-end). First a second JACK client sings a
// sine of a known period into the program's inputs; the user opens "Record
// Audio" from the control panel's Tools menu, confirms the JACK inputs page,
// finds the sample editor opened beside the dialog, sees the input meters
// move, clicks Record, lets two seconds pass, finishes the take with Esc,
// names it with Return and closes with Esc. The take is a wave of the sine's
// pitch and level, starting at its "Start" locator; the edited patch plays it
// and the sample editor shows it. Then the user records from the sample
// editor's "Record", with "Play on Record", while a musician of the test's
// making listens to the song and plays along: the take's "Start" locator
// marks where the song began, as far as the input's and the output's
// latencies say. Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/Button.h"
#include "gui/screen/Frame.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/edits/InsertSequencePart.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "platform/audio/JackAudio.h"
#include "realtime/door/AudioInput.h"
#include "realtime/JackServer.h"
#include "realtime/backends/AudioBackEnds.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
#include "sound/patch/PatchEditor.h"
#include "sound/record/RecordAudio.h"
#include "wavelabo/window/WaveLaboWindow.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::record_audio_x11 {
namespace {

namespace fs = std::filesystem;

constexpr int kPeriod = 96;  // 500 Hz at the server's 48 kHz
constexpr float kAmplitude = 0.5f;

// The singing client: a sine on its one output, phase kept across periods.
struct Singer {
  std::uint64_t frame = 0;  // JACK's real-time thread only
};

void Sing(void* context, const platform::JackCycle& cycle) {
  auto& singer = *static_cast<Singer*>(context);
  if (cycle.outputCount < 1) return;
  for (std::uint32_t f = 0; f < cycle.frames; ++f, ++singer.frame) {
    cycle.outputs[0][f] =
        kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(singer.frame % kPeriod) / kPeriod));
  }
}

// A musician who plays along with the song: the ear listens to the
// program's output and, at the first sound of the song, has the voice sing
// the sine as it would reach the input through real equipment, the output's
// and the input's latency later. Both count in the server's frame clock;
// the voice runs before the program in every period, the ear after it.
struct Musician {
  std::atomic<bool> listening{false};
  std::atomic<bool> heard{false};
  std::atomic<std::uint32_t> heardAt{0};    // frame clock of the song's first sound
  std::atomic<std::uint32_t> latency{0};    // output + input, frames
};

void Listen(void* context, const platform::JackCycle& cycle) {
  auto& musician = *static_cast<Musician*>(context);
  if (cycle.inputCount < 1 || !musician.listening.load() || musician.heard.load()) return;
  for (std::uint32_t f = 0; f < cycle.frames; ++f) {
    if (std::fabs(cycle.inputs[0][f]) < 0.01f) continue;
    musician.heardAt.store(cycle.firstFrameTime + f);
    musician.heard.store(true);
    return;
  }
}

void PlayAlong(void* context, const platform::JackCycle& cycle) {
  const auto& musician = *static_cast<const Musician*>(context);
  if (cycle.outputCount < 1) return;
  const bool heard = musician.heard.load();
  const std::uint32_t from = musician.heardAt.load() + musician.latency.load();
  for (std::uint32_t f = 0; f < cycle.frames; ++f) {
    const auto since = static_cast<std::int32_t>(cycle.firstFrameTime + f - from);
    cycle.outputs[0][f] =
        heard && since >= 0
            ? kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(since % kPeriod) / kPeriod))
            : 0.0f;
  }
}

// A song whose first note sounds at its very start: a patch on a loud
// square wave, one note at tick 0.
bool WriteSongOfAClickAtTheStart(const fs::path& path) {
  NewProject(kSongComposition);
  Project* project = CurrentProject();
  if (project == nullptr || CurrentComposition() == nullptr) return false;
  constexpr std::int32_t kFrames = 24000;
  Wave* wave = NewWave(project, "Click", kFrames * 2);
  if (wave == nullptr) return false;
  wave->sampleRate = 48000;
  auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
  for (std::int32_t f = 0; f < kFrames; ++f) samples[f] = (f / 24) % 2 == 0 ? 16000 : -16000;
  Patch* patch = NewPatch(project, true);
  Sequence* sequence = NewSequence(project, "Click");
  if (patch == nullptr || sequence == nullptr) return false;
  patch->volume = 100;
  SetPatchWave(patch, wave, true);
  sequence->length = 3840;
  const PlayerId sound = MakePlayerId(kPatchKind, patch->word);
  Event* note = NewEventWith(kNoteEvent, sound, 0, MidiWord(0x90, 60, 127), 960);
  if (note == nullptr) return false;
  InsertEvent(sequence, note, nullptr);
  if (InsertSequencePart(sequence, 0, kEndless, sound) == nullptr) return false;
  const bool saved = Succeeded(SaveProject(test::ProgramPathOf(path).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return saved;
}

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum Step { WaitForScreen, OpenTools, ChooseRecord, WaitForSetup, WaitForDialog, WaitForPlayOnRecord, WaitForTake,
            WaitForName, WaitForTaken, Quit, Done };

// The user, who either records the singer alone from the Tools menu or,
// with `musician` (the singer its voice, `ear` its ear), records from the
// sample editor's "Record" with "Play on Record" while the musician plays
// along.
class RecordUser final : public test::PacedUser<Step> {
 public:
  RecordUser(const Hand& hand, platform::JackAudioClient& singer, Musician* musician = nullptr,
             platform::JackAudioClient* ear = nullptr)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), singer_(singer), musician_(musician), ear_(ear) {}
  bool connected = false;
  bool metersMoved = false;
  bool editorBesideDialog = false;
  bool editorShowsTake = false;
  bool recorded = false;
  std::string setupTitle;
  std::int32_t inputLatency = 0;
  std::int32_t outputLatency = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!Settled(test::MainScreenIsUp())) break;
        connected = singer_.Connect(singer_.OutputPortName(0), JackInputPortName(0)) &&
                    singer_.Connect(singer_.OutputPortName(0), JackInputPortName(1)) &&
                    (ear_ == nullptr || ear_->Connect(JackOutputPortName(0), ear_->InputPortName(0)));
        Advance(OpenTools, now);
        break;
      case OpenTools:
        if (musician_ != nullptr) {  // through the sample editor
          const Button* button = FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kWaveLaboButtonCode));
          if (button == nullptr) break;
          test::ClickCentre(hand_, *button);
        } else {
          test::ClickPanelElement(hand_, kPanelToolsMenu);
        }
        Advance(ChooseRecord, now);
        break;
      case ChooseRecord: {
        if (musician_ != nullptr) {
          if (!Settled(SoundFrameHost().editor == &TheWaveLabo() && TheWaveLabo().IsShown())) break;
          test::ClickCentre(hand_, TheWaveLabo().menu.titleButtons[1]);  // the menu column's "Record"
          Advance(WaitForSetup, now);
          break;
        }
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr && list->IsShown())) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kToolsGroup, kRecordAudioCode));
        Advance(WaitForSetup, now);
        break;
      }
      case WaitForSetup: {
        const Frame* page = AsFrame(TopLevelList);
        if (!Settled(page != nullptr && RunningRecordAudio() == nullptr)) break;
        setupTitle = page->frameTitle.data();
        test::SavePictureOfScreen(hand_, "RecordAudio-Setup");
        hand_.Key(XK_Return);
        Advance(WaitForDialog, now);
        break;
      }
      case WaitForDialog: {
        RecordAudioDialog* dialog = RunningRecordAudio();
        if (!Settled(dialog != nullptr)) break;
        editorBesideDialog = SoundFrameHost().editor == &TheWaveLabo() && TheWaveLabo().IsShown();
        if (musician_ != nullptr) {
          inputLatency = AudioInputLatencyFrames();
          outputLatency = AudioOutputLatencyFrames();
          musician_->latency.store(static_cast<std::uint32_t>(inputLatency + outputLatency));
          const Rect box = dialog->playField.Bounds();  // the switch: right of the label
          hand_.Click(box.top + box.height / 2, box.left + box.width - 6);
          Advance(WaitForPlayOnRecord, now);
          break;
        }
        metersMoved = metersMoved || dialog->leftMeter.level1 > 0.1f;
        if (!metersMoved && Waited(now) < 3000) break;
        test::SavePictureOfScreen(hand_, "RecordAudio-Dialog");
        ClickRecord(*dialog, now);
        break;
      }
      case WaitForPlayOnRecord: {
        RecordAudioDialog* dialog = RunningRecordAudio();
        if (!Settled(dialog != nullptr && dialog->options.playOnRecord != 0)) break;
        musician_->listening.store(true);
        ClickRecord(*dialog, now);
        break;
      }
      case WaitForTake: {
        RecordAudioDialog* dialog = RunningRecordAudio();
        // Two seconds of the input, counted in the frames the take holds: a
        // server starved by a busy machine delivers them later than the
        // wall clock says.
        if (dialog == nullptr || !dialog->recording || dialog->take.Frames() < 2 * dialog->take.rate) break;
        recorded = true;
        startTick = dialog->startTick;
        if (musician_ == nullptr) inputLatency = AudioInputLatencyFrames();
        test::SavePictureOfScreen(hand_, musician_ != nullptr ? "RecordAudio-PlayAlong" : "RecordAudio-Recording");
        hand_.Key(XK_Escape);
        Advance(WaitForName, now);
        break;
      }
      case WaitForName:
        if (!Settled(test::DialogTitled("New Recording") != nullptr)) break;
        hand_.Key(XK_Return);
        Advance(WaitForTaken, now);
        break;
      case WaitForTaken:
        if (!Settled(RunningRecordAudio() != nullptr && AsFrame(TopLevelList) == RunningRecordAudio())) break;
        Measure();
        editorShowsTake = patchMade && TheWaveLabo().view.wave == EditedPatch()->wave;
        if (!editorShowsTake && Waited(now) < 3000) break;
        test::SavePictureOfScreen(hand_, "RecordAudio-Taken");
        hand_.Key(XK_Escape);
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  void ClickRecord(RecordAudioDialog& dialog, std::uint32_t now) {
    test::ClickCentre(hand_, dialog.buttons[1]);
    Advance(WaitForTake, now);
  }

  // The take as the edited patch plays it: length, pitch, level, start, the
  // first frame that sounds, and the part that plays it.
  void Measure() {
    const Patch* patch = EditedPatch();
    if (patch == nullptr || patch->wave == nullptr) return;
    const Wave* wave = patch->wave;
    patchMade = true;
    rate = wave->sampleRate;
    startLocator = wave->locators[0].frame;
    frames = WaveFrameCount(wave);
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    const int channels = std::max<int>(wave->channels, 1);
    std::int64_t crossings = 0;
    double squares = 0.0;
    firstSound = -1;
    for (std::int32_t f = 1; f < frames; ++f) {
      crossings += (s[f * channels] < 0) != (s[(f - 1) * channels] < 0) ? 1 : 0;
      squares += static_cast<double>(s[f * channels]) * s[f * channels];
      if (firstSound < 0 && std::abs(s[f * channels]) > 300) firstSound = f;
    }
    period = crossings > 0 ? 2.0 * frames / static_cast<double>(crossings) : 0.0;
    level = frames > 0 ? std::sqrt(squares / frames) / 32767.0 : 0.0;
    const PlayerId sound = MakePlayerId(kPatchKind, patch->word);
    const Composition* song = CurrentComposition();
    for (const Part* part = song != nullptr ? song->parts : nullptr; part != nullptr; part = part->Next()) {
      if (part->player == sound) takePartStart = part->start;
    }
  }

  const Hand& hand_;
  platform::JackAudioClient& singer_;
  Musician* musician_;
  platform::JackAudioClient* ear_;

 public:
  bool patchMade = false;
  std::int32_t rate = 0, startLocator = -1, frames = 0, firstSound = -1;
  Ticks startTick = -1, takePartStart = -1;
  double period = 0.0, level = 0.0;
};

#endif

class RecordAudioOnX11 : public test::HandOnX11 {
#if VELTO_HAVE_XTEST
 protected:
  // The program on the JACK server `jack` and the song `writeSong` makes,
  // run with `user` as a fresh run meets Record Audio (its setup asked).
  static void RunOnJack(const test::JackServer& jack, RecordUser& user, const char* songName,
                        bool (*writeSong)(const fs::path&)) {
    test::WriteUserSettings("DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\n"
                            "AudioOutDeviceName=" + jack.Name() + "\r\nGrafXFolder=Skins\\Default\r\n");
    const fs::path song = fs::path(std::getenv("HOME")) / songName;
    test::WriteSongAtStart(song, writeSong);
    ResetRecordAudioSetup();
    ScriptAnswers({0, 0, 0});
    EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
    EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
    EXPECT_EQ(user.step, Done);
    EXPECT_TRUE(user.connected);
  }
#endif
};

TEST_F(RecordAudioOnX11, TwoSecondsOfASungSineBecomeAWaveOfItsPitchAndLevel) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  Singer singer;
  platform::JackAudioClient client;
  std::string error;
  ASSERT_TRUE(client.Open(jack.Name(), "singer", 0, 0x1, {Sing}, &singer, error)) << error;
  ASSERT_TRUE(client.Activate(false));
  RecordUser user(hand, client);
  RunOnJack(jack, user, "Song.Vlt", test::WriteEighths);
  client.Close();
  EXPECT_EQ(user.setupTitle, "JACK Inputs Setup");
  EXPECT_TRUE(user.metersMoved) << "the meters show the input before recording";
  EXPECT_TRUE(user.recorded);
  EXPECT_GT(user.inputLatency, 0) << "the capture ports' latency as the server reports it";
  ASSERT_TRUE(user.patchMade) << "the take became the edited patch";
  EXPECT_EQ(user.rate, 48000);
  EXPECT_EQ(user.startLocator, 0) << "without the sequencer the take starts at its Start locator";
  EXPECT_GE(user.frames, 2 * 48000 * 9 / 10) << "about two seconds";
  EXPECT_NEAR(user.period, kPeriod, 1.0) << "the sine's pitch";
  EXPECT_NEAR(user.level, kAmplitude / std::numbers::sqrt2, 0.02) << "the sine's level";
  EXPECT_TRUE(user.editorBesideDialog) << "the sample editor opens with the dialog";
  EXPECT_TRUE(user.editorShowsTake) << "and shows the take once it is named";
#endif
}

TEST_F(RecordAudioOnX11, PlayingAlongWithTheSongTheTakeStartsWhereTheLatenciesSay) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  Musician musician;
  platform::JackAudioClient ear;
  platform::JackAudioClient voice;
  std::string error;
  ASSERT_TRUE(ear.Open(jack.Name(), "ear", 0x1, 0, {Listen}, &musician, error)) << error;
  ASSERT_TRUE(voice.Open(jack.Name(), "voice", 0, 0x1, {PlayAlong}, &musician, error)) << error;
  ASSERT_TRUE(ear.Activate(false));
  ASSERT_TRUE(voice.Activate(false));
  RecordUser user(hand, voice, &musician, &ear);
  RunOnJack(jack, user, "Click.Vlt", WriteSongOfAClickAtTheStart);
  ear.Close();
  voice.Close();
  EXPECT_TRUE(musician.heard.load()) << "the song sounded at the output";
  EXPECT_GT(user.inputLatency, 0);
  EXPECT_GT(user.outputLatency, 0);
  ASSERT_TRUE(user.patchMade);
  EXPECT_EQ(user.startTick, 0);
  EXPECT_EQ(user.startLocator, user.inputLatency + user.outputLatency) << "the Start locator after both latencies";
  EXPECT_NEAR(user.firstSound, user.startLocator, kPeriod)
      << "the musician's first sound, played with the song's first, sits at the Start locator";
  EXPECT_EQ(user.takePartStart, 0) << "a part plays the take from where recording began";
#endif
}

}  // namespace
}  // namespace velto::record_audio_x11
