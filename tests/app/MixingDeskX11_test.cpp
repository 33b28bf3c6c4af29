// The Audio Mixing Desk as a user meets it, on a virtual X server of the
// test's own, on the demo song arranged so that its strips can be told
// apart at the program's outputs: drums on the first Channels strip, piano
// on the second, bass on the third, each strip on an output pair of its own,
// and the locators around the song's last bar and two empty bars after it.
// The user clicks the Sound Frame's mixing desk button, picks the built-in
// reverb for the first strip's first insert slot from its list, installs a
// VST reverb of the system's packages and picks it for the second slot. In
// one session a JACK client listening at the program's outputs hears each
// reverb's tail after the last note, and none once both slots are empty
// again. In another the user saves with the Save Project key right after
// choosing the VST reverb; the program started again on the saved song
// renders the passage offline as before the save: the desk sample for
// sample, the VST reverb with the same settings and, since a VST effect may
// keep some memory of what it processed, nearly the same samples. In a
// third the user mutes the bass strip and solos the drums: only the drums
// are heard; the solo lifted, the piano comes back and the bass stays
// muted; then another strip becomes the hot one with a click and the arrow
// key walks to its neighbour. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "platform/audio/JackAudio.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/base/EffectInstance.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/PlugInDatabase.h"
#include "realtime/door/OfflineRender.h"
#include "realtime/door/SoundState.h"
#include "realtime/door/Transport.h"
#include "realtime/JackServer.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/player/Player.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
#include "sound/mixer/MixingDesk.h"
#include "support/FileText.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::mixing_desk_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

constexpr FourCC kLiteReverb = MakeCode("Rvb1");
const fs::path kVstReverb = "/usr/lib/vst/MVerb-vst.so";
constexpr const char* kVstName = "MVerb-vst";

// The demo song: eight bars of four beats; its last note ends where the
// eighth bar does.
constexpr Ticks kBar = 4 * kTicksPerBeat;
constexpr Ticks kLastBar = 7 * kBar;
constexpr Ticks kNotesEnd = 8 * kBar;
// The passage the program renders offline before the save and after the
// start on the saved song: the last bar and a bar of reverb tails.
constexpr Ticks kRenderEnd = 9 * kBar;

// The Channels strips of the arranged song, each on the output pair of its
// own number (JACK ports 2 × strip and 2 × strip + 1).
constexpr int kDrumStrip = 0;
constexpr int kPianoStrip = 1;
constexpr int kBassStrip = 2;
constexpr int kStripsHeard = 3;
// The demo song's tracks of the piano and the bass.
constexpr int kBassTrack = 3;
constexpr int kPianoTrack = 4;

// The first setting of the built-in and of the VST reverb, away from their
// defaults: the reverb time and the VST's first parameter.
constexpr std::array<float, 2> kFirstSetting = {0.75f, 0.3f};

// The plug-in folder the program scans, where the user installs the reverb.
fs::path InstalledVst() { return fs::path(std::getenv("VST_PATH")) / kVstReverb.filename(); }

// The row of the list whose text is `text`, counted from the first shown; -1
// when it is not shown.
std::int32_t ShownRowOf(const Chooser& list, const char* text) {
  ChooserEntry entry;
  for (std::int32_t i = 0; GetChooserEntry(list, i, entry); ++i) {
    if (std::string(entry.text.data()) == text) return i - list.firstRow;
  }
  return -1;
}

std::int32_t ReverbRow() {
  const auto menu = EffectMenu();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == kLiteReverb) return 2 + static_cast<std::int32_t>(i);  // below "No Effect" and the heading
  }
  return -1;
}

// The song as the user arranged it before the test's session: the piano and
// the bass each on a Channels strip of its own, every strip of the three
// and its Outputs strip on the output pair of its number, the locators
// around the last bar and two bars after it, cycling.
void ArrangeDemoSong(Project& project, Composition& song) {
  const std::array<std::pair<int, int>, 2> moved = {{{kPianoTrack, kPianoStrip}, {kBassTrack, kBassStrip}}};
  for (const auto& [track, strip] : moved) {
    if (Patch* patch = PatchOf(&project, song.trackPlayers[track])) patch->output = static_cast<std::uint8_t>(strip);
  }
  for (int strip = 0; strip < kStripsHeard; ++strip) {
    project.mixer.output[kChannelsSection][strip] = static_cast<std::int8_t>(strip);
    project.mixer.output[kOutputsSection][strip] = static_cast<std::int8_t>(strip);
  }
  // The drums a little softer and to the left, the piano to the right.
  MixerStripPad& drums = project.mixer.pads[kChannelsSection][kDrumStrip];
  drums.mainVolume = 0.7f;
  drums.mainPan = 0.4f;
  project.mixer.pads[kChannelsSection][kPianoStrip].mainPan = 0.65f;
  song.leftLocator = kLastBar;
  song.rightLocator = kNotesEnd + 2 * kBar;
  song.cycle = -1;
}

// The program's offline render of the current song from `from` to `to`:
// interleaved 16-bit stereo samples, as MixDown writes them.
std::vector<std::int16_t> RenderPassage(Ticks from, Ticks to) {
  std::vector<std::int16_t> samples;
  const OfflineRenderHold hold;
  const std::int32_t block = OfflineBlockLength();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block) * 4);
  EngineLocateTo(from);
  if (!Succeeded(EngineStartPlay())) return samples;
  // Far more than the passage holds at any rate: a render that never ends
  // stops there.
  const std::size_t most = static_cast<std::size_t>(EngineSampleRate()) * 2 * 60;
  for (bool ended = false; !ended && samples.size() < most;) {
    const RenderedBlock rendered = RenderOfflineStereo16(block, to, bytes.data(), 'L');
    for (std::int32_t i = 0; i < 2 * rendered.frames; ++i) {
      const auto at = static_cast<std::size_t>(2 * i);
      samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    ended = rendered.reachedEnd;
  }
  EngineStopPlay();
  EngineLocateTo(from);
  return samples;
}

// What the program renders of the passage: the whole desk, and the same
// with the VST reverb bypassed, whose settings are listed apart. A VST
// effect may keep some memory of what it processed through the engine's
// reset (the one here does, a few steps of the 16-bit scale), so only the
// desk without it can come out the same sample for sample.
struct DeskRender {
  std::vector<std::int16_t> whole;
  std::vector<std::int16_t> withoutVst;
  std::vector<float> vstSettings;
};

DeskRender RenderTheDesk() {
  DeskRender render;
  render.whole = RenderPassage(kLastBar, kRenderEnd);
  AudioPlugIn* vst = MixerSlotPlugin(CurrentProject(), kChannelsSection, kDrumStrip, 1);
  if (vst == nullptr) return render;
  for (std::int32_t i = 0; i < EffectParamCount(*vst); ++i) render.vstSettings.push_back(GetEffectParam(*vst, kOwnParam + i));
  SetEffectParam(*vst, kBypassParam, 1.0f);
  render.withoutVst = RenderPassage(kLastBar, kRenderEnd);
  SetEffectParam(*vst, kBypassParam, 0.0f);
  return render;
}

double RmsOf(const std::vector<std::int16_t>& samples, std::size_t from) {
  double squares = 0.0;
  for (std::size_t i = from; i < samples.size(); ++i) squares += static_cast<double>(samples[i]) * samples[i];
  return samples.size() > from ? std::sqrt(squares / static_cast<double>(samples.size() - from)) : 0.0;
}

// The listening client's running sums over the left port of each of the
// first three output pairs of the program.
struct Ear {
  std::atomic<std::int64_t> frames{0};
  std::array<std::atomic<double>, kStripsHeard> squares{};
};

void ListenToCycle(void* context, const platform::JackCycle& cycle) {
  auto& ear = *static_cast<Ear*>(context);
  for (int port = 0; port < kStripsHeard && port < cycle.inputCount; ++port) {
    double squares = 0.0;
    for (std::uint32_t f = 0; f < cycle.frames; ++f) squares += static_cast<double>(cycle.inputs[port][f]) * cycle.inputs[port][f];
    std::atomic<double>& sum = ear.squares[static_cast<std::size_t>(port)];
    sum.store(sum.load(std::memory_order_relaxed) + squares, std::memory_order_relaxed);
  }
  ear.frames.fetch_add(cycle.frames, std::memory_order_release);
}

// What the ear heard in each pass, by strip: the level (RMS) of the left
// port of the strip's output pair; a strip is heard above kHeard (a tail
// above a tenth of it), silent below kSilent.
constexpr double kHeard = 1e-3;
constexpr double kSilent = 1e-6;
enum Pass { BuiltInTail, BothTails, Soloed, SoloLifted, VstTail, NoTail, kPassCount };
using Levels = std::array<double, kStripsHeard>;

// Where a pass listens: a beat into the last bar, or a beat after its last
// note.
constexpr Ticks ListenFrom(Pass pass) {
  return pass == Soloed || pass == SoloLifted ? kLastBar + kTicksPerBeat : kNotesEnd + kTicksPerBeat;
}
// Where a pass plays from: the left locator, or for a tail the last beat of
// notes, which feeds the reverbs as the whole bar would and spares the
// listener a bar of waiting.
constexpr Ticks PlayFrom(Pass pass) {
  return pass == Soloed || pass == SoloLifted ? kLastBar : kNotesEnd - kTicksPerBeat;
}

enum Step { WaitForScreen, OpenDesk, WaitForDesk, WaitForSlotList, WaitForSlot, AddVst, MuteBass, WaitForMute,
            WaitForSolo, LiftSolo, WaitForSoloLifted, RenderAndSave, WaitForSave, EmptyReverbSlot, EmptyVstSlot,
            Locate, WaitForPlaying, WaitForPassage, Listening, WaitForStop, SelectStrip, WaitForSelect,
            WaitForArrow, Quit, Done };

// What the user does with the desk once it is open: the reverbs of the
// insert slots, heard or saved, or the strips' mute, solo and selection.
enum class Session { ReverbTails, ReverbsSaved, MutesAndSolos };

class DeskUser final : public test::PacedUser<Step> {
 public:
  DeskUser(const Hand& hand, Session session, std::string jackServer, fs::path song)
      : PacedUser(WaitForScreen, Quit, Done),
        hand_(hand),
        session_(session),
        jackServer_(std::move(jackServer)),
        song_(std::move(song)) {}
  ~DeskUser() override { ear_.Close(); }
  bool deskOpened = false;
  FourCC reverbType = 0;
  std::string slotName;
  FourCC vstType = 0;
  std::string vstSlotName;
  std::string earError;
  std::array<Levels, kPassCount> heard{};
  int mutedByClick = 0;
  int mutedBySolo = 0;
  bool saved = false;
  DeskRender rendered;
  bool slotsEmptied = false;
  int selected = -1;
  int afterArrow = -1;

 private:
  void Act(std::uint32_t now) override {
    AudioMixingDesk& desk = TheAudioMixingDesk();
    Project* project = CurrentProject();
    switch (step) {
      case WaitForScreen:
        if (!Settled(test::MainScreenIsUp() && CurrentComposition() != nullptr)) break;
        ArrangeDemoSong(*project, *CurrentComposition());
        if (!OpenEar()) {
          Advance(Quit, now);
          break;
        }
        Advance(OpenDesk, now);
        break;
      case OpenDesk: {
        const Button* button =
            FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kMixingDeskButtonCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForDesk, now);
        break;
      }
      case WaitForDesk:
        if (!Settled(SoundFrameHost().editorCode == kAudioMixingDeskCode && desk.IsShown())) break;
        deskOpened = true;
        test::SavePictureOfScreen(hand_, "MixingDesk-Opened");
        if (session_ == Session::MutesAndSolos) {
          Advance(MuteBass, now);
        } else {
          ChooseForSlot(0, "", now);
        }
        break;
      case WaitForSlotList: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr && std::string(list->className.data()) == "AmixPlugChooser")) break;
        const std::int32_t row = choice_.empty() ? ReverbRow() : ShownRowOf(*list, choice_.c_str());
        if (row < 0) {
          Advance(Quit, now);
          break;
        }
        if (choice_.empty()) test::SavePictureOfScreen(hand_, "MixingDesk-SlotChooser");
        if (choice_ == kVstName) test::SavePictureOfScreen(hand_, "MixingDesk-VstInTheChooser");
        test::ClickListRow(hand_, *list, row);
        Advance(WaitForSlot, now);
        break;
      }
      case WaitForSlot: {
        AudioPlugIn* plugIn = MixerSlotPlugin(project, kChannelsSection, kDrumStrip, slot_);
        if (!Settled((plugIn == nullptr) == (choice_ == "No Effect"))) break;
        if (plugIn == nullptr) {
          slotsEmptied = slot_ == 1;
          StartPass(slot_ == 0 ? VstTail : NoTail, slot_ == 0 ? EmptyVstSlot : Quit, now);
        } else {
          const std::string name = MixerSlotName(project, kChannelsSection, kDrumStrip, slot_, nullptr);
          (slot_ == 0 ? reverbType : vstType) = plugIn->type;
          (slot_ == 0 ? slotName : vstSlotName) = name;
          // The user sets the effect's first setting in its editor.
          SetEffectParam(*plugIn, kOwnParam, kFirstSetting[slot_]);
          test::SavePictureOfScreen(hand_, slot_ == 0 ? "MixingDesk-Reverb" : "MixingDesk-Vst");
          if (session_ == Session::ReverbsSaved) {
            Advance(slot_ == 0 ? AddVst : RenderAndSave, now);
          } else {
            StartPass(slot_ == 0 ? BuiltInTail : BothTails, slot_ == 0 ? AddVst : EmptyReverbSlot, now);
          }
        }
        break;
      }
      case AddVst:
        // The user installs a VST reverb now, and the Plugin Manager adds it.
        fs::create_directories(InstalledVst().parent_path());
        fs::copy_file(kVstReverb, InstalledVst(), fs::copy_options::overwrite_existing);
        if (AddPlugInEntry(InstalledVst().c_str()) == nullptr) {
          Advance(Quit, now);
          break;
        }
        ChooseForSlot(1, kVstName, now);
        break;
      case MuteBass:
        ClickField(kBassStrip, MakeCode("mutr"));
        Advance(WaitForMute, now);
        break;
      case WaitForMute:
        if (!Settled(project->mixer.muteSolo[0][kBassStrip][0] >= 1)) break;
        mutedByClick = project->mixer.muteSolo[0][kBassStrip][0];
        ClickField(kDrumStrip, MakeCode("solr"));
        Advance(WaitForSolo, now);
        break;
      case WaitForSolo:
        if (!Settled(project->mixer.muteSolo[0][kDrumStrip][1] >= 1)) break;
        for (int strip = 1; strip < kMixerStripCount; ++strip) mutedBySolo += project->mixer.muteSolo[0][strip][0] > 0;
        test::SavePictureOfScreen(hand_, "MixingDesk-Solo");
        StartPass(Soloed, LiftSolo, now);
        break;
      case LiftSolo:
        ClickField(kDrumStrip, MakeCode("solr"));
        Advance(WaitForSoloLifted, now);
        break;
      case WaitForSoloLifted:
        if (!Settled(project->mixer.muteSolo[0][kDrumStrip][1] <= 0)) break;
        StartPass(SoloLifted, SelectStrip, now);
        break;
      case RenderAndSave:
        // Before the VST reverb has sounded: a VST effect may keep its
        // memory through the engine's reset, and the program started again
        // renders with a new one.
        rendered = RenderTheDesk();
        unsaved_ = test::ReadFileText(song_);
        ClearScriptedAnswers();
        ScriptAnswers({0});  // should the save ask "... already exists => Overwrite ?": Yes
        hand_.Control(true);
        hand_.Key(XK_s);
        hand_.Control(false);
        Advance(WaitForSave, now);
        break;
      case WaitForSave:
        if (test::ReadFileText(song_) == unsaved_) break;
        saved = true;
        Advance(Quit, now);
        break;
      case EmptyReverbSlot: ChooseForSlot(0, "No Effect", now); break;
      case EmptyVstSlot: ChooseForSlot(1, "No Effect", now); break;
      case Locate:
        // The stop before may still be settling where the song stands: the
        // user locates again until the position shows the pass's start.
        if (EngineSongPosition() != PlayFrom(pass_)) {
          if (Waited(now) > 1000) StartPass(pass_, afterPass_, now);
          break;
        }
        passageStarted_ = false;
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(WaitForPlaying, now);
        break;
      case WaitForPlaying:
        if (!IsPlaying()) {
          if (Waited(now) > 3000) test::ClickPanelElement(hand_, kPanelPlay), Advance(WaitForPlaying, now);
          break;
        }
        Advance(WaitForPassage, now);
        break;
      case WaitForPassage:
        // Only a position seen after the start counts.
        if (EngineSongPosition() < ListenFrom(pass_)) passageStarted_ = true;
        if (!passageStarted_ || EngineSongPosition() < ListenFrom(pass_)) break;
        earFrom_ = earData_.frames.load(std::memory_order_acquire);
        for (int port = 0; port < kStripsHeard; ++port) squaresFrom_[port] = Squares(port);
        Advance(Listening, now);
        break;
      case Listening: {
        const std::int64_t heardFrames = earData_.frames.load(std::memory_order_acquire);
        if (heardFrames < earFrom_ + kListenFrames) break;
        for (int port = 0; port < kStripsHeard; ++port) {
          heard[pass_][static_cast<std::size_t>(port)] =
              std::sqrt((Squares(port) - squaresFrom_[port]) / static_cast<double>(heardFrames - earFrom_));
        }
        if (pass_ == Soloed) test::SavePictureOfScreen(hand_, "MixingDesk-Playing");
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(WaitForStop, now);
        break;
      }
      case WaitForStop:
        if (IsPlaying()) break;
        Advance(afterPass_, now);
        break;
      case SelectStrip:
        ClickField(4, MakeCode("name"));
        Advance(WaitForSelect, now);
        break;
      case WaitForSelect:
        if (!Settled(desk.SelectedStrip() == 4)) break;
        selected = desk.SelectedStrip();
        hand_.Key(XK_Right);
        Advance(WaitForArrow, now);
        break;
      case WaitForArrow:
        if (desk.SelectedStrip() == 4 && Waited(now) < 2000) break;
        afterArrow = desk.SelectedStrip();
        test::SavePictureOfScreen(hand_, "MixingDesk-Strip6");
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  // A click on an insert slot of the drum strip, for the row `choice` of its
  // list (the built-in reverb when empty).
  void ChooseForSlot(int slot, std::string choice, std::uint32_t now) {
    slot_ = slot;
    choice_ = std::move(choice);
    ClickField(kDrumStrip, MakeCode(slot == 0 ? "sl_0" : "sl_1"));
    Advance(WaitForSlotList, now);
  }

  // A pass of listening: the song position to the pass's start, Play, the
  // levels heard from the pass's place on, Stop, then `next`.
  void StartPass(Pass pass, Step next, std::uint32_t now) {
    pass_ = pass;
    afterPass_ = next;
    EngineLocateTo(PlayFrom(pass));
    Advance(Locate, now);
  }

  double Squares(int port) const {
    return earData_.squares[static_cast<std::size_t>(port)].load(std::memory_order_relaxed);
  }

  // The listening client on the program's JACK server, its inputs wired to
  // the left ports of the program's first three output pairs.
  bool OpenEar() {
    if (!ear_.Open(jackServer_, "ear", (1u << kStripsHeard) - 1u, 0, {ListenToCycle}, &earData_, earError)) return false;
    if (!ear_.Activate(false)) return earError = "the ear did not start", false;
    for (int port = 0; port < kStripsHeard; ++port) {
      if (!ear_.Connect(JackOutputPortName(2 * port), ear_.InputPortName(port))) {
        return earError = "no port " + JackOutputPortName(2 * port), false;
      }
    }
    return true;
  }

  // A click in the middle of a field of a strip, through the X server.
  void ClickField(int strip, std::uint32_t code) const {
    const Rect area = TheAudioMixingDesk().strips.Bounds();
    const Rect f = DeskFieldRect(strip, code);
    hand_.Click(area.top + f.top + f.height / 2, area.left + f.left + f.width / 2);
  }

  // A quarter of a second is heard in each pass, at the server's rate: each
  // level then stays more than ten times clear of its bound.
  static constexpr std::int64_t kListenFrames = 12000;

  const Hand& hand_;
  const Session session_;
  const std::string jackServer_;
  const fs::path song_;
  int slot_ = 0;
  std::string choice_;
  Pass pass_ = BuiltInTail;
  bool passageStarted_ = false;
  Step afterPass_ = Quit;
  std::string unsaved_;
  Ear earData_;
  platform::JackAudioClient ear_;
  std::int64_t earFrom_ = 0;
  std::array<double, kStripsHeard> squaresFrom_{};
};

// The program started again on the saved song: the same passage rendered
// offline, then quits.
enum ReopenStep { WaitForSong, Render, ReopenQuit, ReopenDone };

class ReturningUser final : public test::PacedUser<ReopenStep> {
 public:
  ReturningUser() : PacedUser(WaitForSong, ReopenQuit, ReopenDone) {}
  FourCC reverbType = 0;
  FourCC vstType = 0;
  DeskRender rendered;

 private:
  void Act(std::uint32_t now) override {
    Project* project = CurrentProject();
    switch (step) {
      case WaitForSong:
        if (!Settled(test::MainScreenIsUp())) break;
        Advance(Render, now);
        break;
      case Render:
        if (const AudioPlugIn* reverb = MixerSlotPlugin(project, kChannelsSection, kDrumStrip, 0)) {
          reverbType = reverb->type;
        }
        if (const AudioPlugIn* vst = MixerSlotPlugin(project, kChannelsSection, kDrumStrip, 1)) vstType = vst->type;
        rendered = RenderTheDesk();
        Advance(ReopenQuit, now);
        break;
      default: break;
    }
  }
};

#endif

class MixingDeskOnX11 : public test::HandOnX11 {
#if VELTO_HAVE_XTEST
 protected:
  void TearDown() override {
    user_.reset();  // its ear leaves the server before the server stops
    jack_.reset();
    HandOnX11::TearDown();
  }
  // The demo song in the user's Songs folder with the FastKeys the program
  // ships (among them Control+S for Save Project), and settings that send
  // the program's sound to `jack`; the song's path.
  static fs::path ReadyDemoSong(const test::JackServer& jack) {
    const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
    fs::create_directories(songs);
    const fs::path demo = songs / "Startup.Vlt";
    fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
    const fs::path data = fs::path(std::getenv("VELTO_HOME")) / "Data";
    fs::create_directories(data);
    fs::copy_file(fs::path(VELTO_APP_DIR) / "Data" / "Startup.Fky", data / "Startup.Fky",
                  fs::copy_options::overwrite_existing);
    test::WriteUserSettings(Settings(jack));
    return demo;
  }
  static std::string Settings(const test::JackServer& jack) {
    return "DisableAudio=0\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\nAudioOutDeviceName=" + jack.Name() +
           "\r\nGrafXFolder=Skins\\Default\r\n";
  }
  // The user's `session` with the desk on the demo song, on a JACK server
  // of the test's own (skipped for the reverbs without the VST's package);
  // the user as the program's run left it stays in user_.
  void RunSession(Session session) {
    if (session != Session::MutesAndSolos && !fs::exists(kVstReverb)) {
      GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
    }
    jack_ = std::make_unique<test::JackServer>();
    ASSERT_TRUE(jack_->Up()) << jack_->Log();
    demo_ = ReadyDemoSong(*jack_);
    user_ = std::make_unique<DeskUser>(TheHand(), session, jack_->Name(), demo_);
    const DeskUser& user = *user_;
    ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
    EXPECT_EQ(test::RunProgramLookedAt(*user_, demo_), 0);
    EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
    EXPECT_EQ(user.step, Done);
    EXPECT_TRUE(user.deskOpened) << "the mixing desk button opens the desk";
    EXPECT_EQ(user.earError, "");
  }
  // The built-in reverb and the VST one, each in its slot from its list.
  static void ExpectBothReverbs(const DeskUser& user) {
    EXPECT_EQ(user.reverbType, kLiteReverb);
    EXPECT_FALSE(user.slotName.empty());
    EXPECT_EQ(user.vstType, kVstEffectType) << "the VST reverb from the list";
    EXPECT_EQ(user.vstSlotName, kVstName);
  }
  // The levels of every pass, in the test's report.
  static void RecordLevels(const DeskUser& user) {
    for (int pass = 0; pass < kPassCount; ++pass) {
      std::string levels;
      for (const double level : user.heard[static_cast<std::size_t>(pass)]) levels += " " + std::to_string(level);
      RecordProperty("pass" + std::to_string(pass), levels);
    }
  }
  // Whether the test goes on after RunSession.
  bool SessionRan() const { return !IsSkipped() && !HasFatalFailure(); }

  std::unique_ptr<test::JackServer> jack_;
  fs::path demo_;
  std::unique_ptr<DeskUser> user_;
#endif
};

TEST_F(MixingDeskOnX11, TheDeskTakesTwoReverbsWhoseTailsAreHeardUntilTheirSlotsAreEmptied) {
#if VELTO_HAVE_XTEST
  RunSession(Session::ReverbTails);
  if (!SessionRan()) return;
  const DeskUser& user = *user_;
  ExpectBothReverbs(user);
  // Tails: a beat after the last note, a quarter of a second of the drum strip.
  const auto tail = [&user](Pass pass) { return user.heard[pass][kDrumStrip]; };
  EXPECT_GT(tail(BuiltInTail), kHeard / 10) << "the built-in reverb's tail";
  EXPECT_GT(tail(BothTails), kHeard / 10) << "both reverbs' tail";
  EXPECT_GT(tail(VstTail), kHeard / 10) << "the VST reverb's tail";
  EXPECT_TRUE(user.slotsEmptied);
  EXPECT_LT(tail(NoTail), kSilent) << "no effect, no tail";
  RecordLevels(user);
#endif
}

TEST_F(MixingDeskOnX11, TheDeskKeepsItsTwoReverbsAndTheirSoundThroughASave) {
#if VELTO_HAVE_XTEST
  RunSession(Session::ReverbsSaved);
  if (!SessionRan()) return;
  const DeskUser& user = *user_;
  ExpectBothReverbs(user);

  // The saved song, opened by the program started again, sounds the same.
  EXPECT_TRUE(user.saved) << "the Save Project key writes the song";
  const std::vector<std::int16_t>& whole = user.rendered.whole;
  // The render's second bar holds no note: from its second beat on, only tails.
  const std::size_t tailFrom = whole.size() / 2 + whole.size() / 8;
  EXPECT_GT(RmsOf(whole, 0), 300.0) << "the passage is heard";
  EXPECT_GT(RmsOf(whole, tailFrom), 3.0) << "the reverbs' tail is in the render";
  ASSERT_EQ(user.rendered.withoutVst.size(), whole.size());
  test::WriteUserSettings(Settings(*jack_));
  ReturningUser next;
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(next, demo_), 0);
  EXPECT_FALSE(next.gaveUp) << "stuck at step " << next.stuckAt;
  EXPECT_EQ(next.reverbType, kLiteReverb);
  EXPECT_EQ(next.vstType, kVstEffectType);
  EXPECT_FALSE(next.rendered.vstSettings.empty());
  EXPECT_EQ(next.rendered.vstSettings, user.rendered.vstSettings) << "the VST reverb's settings";
  const auto [before, after] = std::mismatch(user.rendered.withoutVst.begin(), user.rendered.withoutVst.end(),
                                             next.rendered.withoutVst.begin(), next.rendered.withoutVst.end());
  EXPECT_TRUE(before == user.rendered.withoutVst.end() && after == next.rendered.withoutVst.end())
      << "the desk renders the same sample for sample after the reload; the first difference at sample "
      << (before - user.rendered.withoutVst.begin());
  ASSERT_EQ(next.rendered.whole.size(), whole.size());
  double vstSquares = 0.0;
  double movedSquares = 0.0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const double vst = whole[i] - user.rendered.withoutVst[i];
    const double moved = whole[i] - next.rendered.whole[i];
    vstSquares += vst * vst;
    movedSquares += moved * moved;
  }
  const double count = static_cast<double>(whole.size());
  EXPECT_GT(std::sqrt(vstSquares / count), 30.0) << "the VST reverb is in the whole render";
  EXPECT_LT(std::sqrt(movedSquares / count), 3.0) << "with the VST reverb the same sound after the reload";
  RecordProperty("vst", std::to_string(std::sqrt(vstSquares / count)));
  RecordProperty("moved", std::to_string(std::sqrt(movedSquares / count)));
#endif
}

TEST_F(MixingDeskOnX11, TheDeskMutesAndSolosStripsAndTheArrowKeyWalksFromTheHotStripToItsNeighbour) {
#if VELTO_HAVE_XTEST
  RunSession(Session::MutesAndSolos);
  if (!SessionRan()) return;
  const DeskUser& user = *user_;
  EXPECT_EQ(user.mutedByClick, 1);
  EXPECT_EQ(user.mutedBySolo, 7) << "soloing strip 1 mutes the other seven";
  // The bass muted by its button, the drums soloed, then the solo lifted.
  const Levels& soloed = user.heard[Soloed];
  EXPECT_GT(soloed[kDrumStrip], kHeard) << "the soloed strip is heard";
  EXPECT_LT(soloed[kPianoStrip], kSilent) << "the solo mutes the piano";
  EXPECT_LT(soloed[kBassStrip], kSilent) << "the muted bass";
  const Levels& lifted = user.heard[SoloLifted];
  EXPECT_GT(lifted[kDrumStrip], kHeard);
  EXPECT_GT(lifted[kPianoStrip], kHeard) << "the piano is back once the solo is lifted";
  EXPECT_LT(lifted[kBassStrip], kSilent) << "the bass stays muted by its own button";
  RecordLevels(user);
  EXPECT_EQ(user.selected, 4);
  EXPECT_EQ(user.afterArrow, 5);
#endif
}

}  // namespace
}  // namespace velto::mixing_desk_x11
