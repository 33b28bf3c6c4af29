// An evening of a musician with the sound windows, on a virtual X server of
// the test's own: each gesture goes through the X server, waits until what
// it set off has settled, and leaves a picture of the screen in the build's
// pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Frame.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"
#include "sound/mixer/MixingDesk.h"
#include "support/FileText.h"
#include "shell/panel/ControlPanel.h"
#include "realtime/door/Transport.h"
#include "model/sound/WaveSearch.h"
#include "shell/frames/MainFrames.h"
#include "wavelabo/window/WaveLaboWindow.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"

namespace velto::sound_evening_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

// One gesture of the evening: what the hand does, and what the screen
// shows once it has done it.
struct Gesture {
  std::string name;
  std::function<void(const Hand&)> act;
  std::function<bool()> done;
};

constexpr int kQuit = 10000;
constexpr int kDone = 10001;

// Walks the gestures in turn once the editor is open; `failed` names the
// gestures whose result never came.
class EveningUser final : public test::PacedUser<int> {
 public:
  EveningUser(const Hand& hand, test::WayToSoundEditor way, std::vector<Gesture> gestures)
      : PacedUser(-1, kQuit, kDone), hand_(hand), way_(std::move(way)), gestures_(std::move(gestures)) {}
  std::vector<std::string> reached;

 private:
  void Act(std::uint32_t now) override {
    if (step < 0) {
      if (Walked(way_.Go(hand_, now), now)) Advance(0, now);
      return;
    }
    if (step >= static_cast<int>(gestures_.size())) return Advance(kQuit, now);
    Gesture& g = gestures_[static_cast<std::size_t>(step)];
    if (!acted_) {
      if (Waited(now) < 200) return;
      g.act(hand_);
      acted_ = true;
      return;
    }
    // A gesture in the middle of a drag waits a hand's pace, not a rest.
    if (g.done == nullptr ? Waited(now) < 200 : !Settled(g.done())) return;
    test::SavePictureOfScreen(hand_, "Evening-" + g.name);
    reached.push_back(g.name);
    acted_ = false;
    Advance(step + 1, now);
  }

  const Hand& hand_;
  test::WayToSoundEditor way_;
  std::vector<Gesture> gestures_;
  bool acted_ = false;
};

WaveLaboWindow& W() { return TheWaveLabo(); }
Wave* EditedWave() { return W().patch != nullptr ? W().patch->wave : nullptr; }

void AtWave(const Hand& hand, std::int32_t x, bool click) {
  const Rect v = W().view.Bounds();
  const std::int32_t y = v.top + W().view.waveArea.top + W().view.waveArea.height / 2;
  if (click) {
    hand.Click(y, v.left + W().view.waveArea.left + x);
  } else {
    hand.MoveTo(y, v.left + W().view.waveArea.left + x);
  }
}

bool ListOpen() {
  const Chooser* list = test::OpenPopUpList();
  return list != nullptr && list->IsShown();
}

Gesture Row(const std::string& name, std::int32_t row, std::function<bool()> done) {
  return {name, [row](const Hand& hand) { test::ClickListRow(hand, *test::OpenPopUpList(), row); }, std::move(done)};
}

Gesture KeyFor(const std::string& name, unsigned long key, std::function<bool()> done) {
  return {name, [key](const Hand& hand) { hand.Key(key); }, std::move(done)};
}

fs::path DemoSong() { return fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt"; }

// The user's Songs folder with the demo song in it as "Demo.Vlt", and the
// FastKeys the program ships (among them Control+S for Save Project).
fs::path CopyDemoToSongs() {
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  fs::copy_file(DemoSong(), songs / "Demo.Vlt", fs::copy_options::overwrite_existing);
  const fs::path data = fs::path(std::getenv("VELTO_HOME")) / "Data";
  fs::create_directories(data);
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Data" / "Startup.Fky", data / "Startup.Fky",
                fs::copy_options::overwrite_existing);
  return songs;
}

test::WayToSoundEditor WayToTheSampleEditor() {
  return test::WayToSoundEditor(kWaveLaboButtonCode, kWaveLaboCode, TheWaveLabo(), [] {
    return TheWaveLabo().patch != nullptr && TheWaveLabo().patch->wave != nullptr;
  });
}


// ---- the mixing desk

Project& DeskProject() { return *CurrentProject(); }

// The centre of a field of a strip, in the window.
std::pair<std::int32_t, std::int32_t> FieldCentre(int strip, FourCC code) {
  const Rect area = TheAudioMixingDesk().strips.Bounds();
  const Rect f = DeskFieldRect(strip, code);
  return {area.top + f.top + f.height / 2, area.left + f.left + f.width / 2};
}

Gesture ClickField(const std::string& name, int strip, FourCC code, std::function<bool()> done, bool right = false) {
  return {name,
          [strip, code, right](const Hand& hand) {
            const auto [y, x] = FieldCentre(strip, code);
            if (right) {
              hand.RightClick(y, x);
            } else {
              hand.Click(y, x);
            }
          },
          std::move(done)};
}

// Where the pad shows a marker of volume v and pan p.
std::pair<std::int32_t, std::int32_t> PadPoint(float v, float p) {
  const Rect area = TheAudioMixingDesk().strips.Bounds();
  const Rect pad = DeskFieldRect(TheAudioMixingDesk().SelectedStrip(), MakeCode("2Dvp"));
  const auto dy = static_cast<std::int32_t>(static_cast<float>(pad.height - 1) * v + 0.5f);
  const auto dx = static_cast<std::int32_t>(static_cast<float>(pad.width - 1) * p + 0.5f);
  return {area.top + pad.top + pad.height - 1 - dy, area.left + pad.left + dx};
}

std::int32_t EffectRow(int nth) {
  return 2 + nth;  // below "No Effect" and the heading
}

// A drag of a pad marker (where it is now: `at`) by (dy, dx), as a hand
// presses, moves and lets go; `done` tells the drag did what it should.
void DragMarker(std::vector<Gesture>& g, const std::string& name,
                std::function<std::pair<std::int32_t, std::int32_t>()> at, std::int32_t dy, std::int32_t dx,
                std::function<bool()> done) {
  g.push_back({name + "Press",
               [at](const Hand& hand) {
                 const auto [y, x] = at();
                 hand.MoveTo(y, x);
                 hand.Button(true);
               },
               nullptr});
  g.push_back({name + "Drag",
               [at, dy, dx](const Hand& hand) {
                 const auto [y, x] = at();
                 hand.MoveTo(y + dy, x + dx);
               },
               nullptr});
  g.push_back({name + "Release", [](const Hand& hand) { hand.Button(false); }, std::move(done)});
}

test::WayToSoundEditor WayToTheDesk() {
  return test::WayToSoundEditor(kMixingDeskButtonCode, kAudioMixingDeskCode, TheAudioMixingDesk());
}

// What of the desk a save is to keep.
struct DeskState {
  float mainVolume = 0, leftPan = 0;
  int faderPosition = 0, output = 0, muted = 0;
  std::string name, effect;
  bool operator==(const DeskState&) const = default;
};

DeskState ReadDesk() {
  const MixerStripSettings& m = DeskProject().mixer;
  DeskState d;
  d.mainVolume = m.pads[0][0].mainVolume;
  d.leftPan = m.pads[0][0].leftPan;
  d.faderPosition = m.faderPosition[0][0];
  d.output = m.output[0][0];
  d.muted = m.muteSolo[0][2][0];
  d.name = m.names[0][0];
  if (MixerSlotPlugin(&DeskProject(), 0, 0, 0) != nullptr) d.effect = MixerSlotName(&DeskProject(), 0, 0, 0, nullptr);
  return d;
}

#endif

class SoundEveningOnX11 : public test::HandOnX11 {};

// Every entry of the Edit and DSP menus a user tries opens what it names,
// and the window's keys still reach it after each dialog or text window
// (after "Info" they once went nowhere until the user clicked the window).
TEST_F(SoundEveningOnX11, TheSampleEditorsMenusDoWhatTheySay) {
#if VELTO_HAVE_XTEST
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  std::int32_t frames = 0, zoom = 0;
  int waves = 0;
  const auto countWaves = [] {
    int n = 0;
    for (const Wave* w = CurrentProject()->waves; w != nullptr; w = w->Next()) ++n;
    return n;
  };
  const auto dialog = [] { return dynamic_cast<FramedUpdate*>(TopLevelList) != nullptr; };
  const auto front = [](const char* title) { return [title] { return test::DialogTitled(title) != nullptr; }; };
  // Closed: neither a dialog nor a list in front any more.
  const auto noDialog = [] { return !ListOpen() && AsFrame(TopLevelList) != nullptr && AsFrame(TopLevelList)->alwaysInFront == 0; };
  std::vector<Gesture> g;
  g.push_back({"SelectAll",
               [&](const Hand& hand) {
                 frames = WaveFrameCount(EditedWave());
                 hand.Control(true);
                 hand.Key(XK_a);
                 hand.Control(false);
               },
               [&] { return EditedWave()->selectionEnd == frames && EditedWave()->selectionStart == 0; }});
  g.push_back(KeyFor("EditMenu", XK_e, ListOpen));
  g.push_back(Row("SelectNone", 3, [] { return EditedWave()->selectionEnd <= EditedWave()->selectionStart; }));
  g.push_back({"Press", [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 4, false); hand.Button(true); },
               nullptr});
  g.push_back({"Drag", [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 2, false); }, nullptr});
  g.push_back({"Release", [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 2 + 1, false); hand.Button(false); },
               [] { return EditedWave()->selectionEnd > EditedWave()->selectionStart; }});
  // Each entry: the menu's key, the row chosen, what shows then, and the
  // key that closes or confirms it.
  struct MenuEntry {
    const char* name;
    unsigned long menu;
    std::int32_t row;
    std::function<bool()> shown;
    unsigned long close;
  };
  const MenuEntry entries[] = {
      {"ZoomSelection", XK_e, 10, [&] { return W().view.span.zoom < zoom; }, 0},
      {"ZoomOut", XK_e, 9, [&] { return W().view.span.zoom == zoom; }, 0},
      {"PutLocators", XK_e, 6, [] { return CountLocators(EditedWave()) >= 2; }, 0},
      {"Info", XK_e, 15, front("Bass"), XK_Escape},
      {"Settings", XK_e, 14, dialog, XK_Escape},
      {"Between", XK_e, 4, dialog, XK_Return},
      {"AddEvery", XK_e, 7, dialog, XK_Escape},
      {"GainFade", XK_d, 3, dialog, XK_Escape},
      {"Repeat", XK_d, 10, dialog, XK_Escape},
      {"TimeStretch", XK_d, 11, dialog, XK_Escape},
      {"WaveForm", XK_d, 13, dialog, XK_Escape},
      {"MixWith", XK_d, 6, dialog, XK_Escape},
      {"CrossFade", XK_d, 4, [] { return true; }, XK_Escape},  // the demo's bass has no loop: a brief message
  };
  for (const MenuEntry& e : entries) {
    const std::string name = e.name;
    g.push_back({name + "Menu",
                 [&zoom, menu = e.menu](const Hand& hand) {
                   if (zoom == 0) zoom = W().view.span.zoom;
                   hand.Key(menu);
                 },
                 ListOpen});
    g.push_back(Row(name, e.row, e.shown));
    if (e.close != 0) g.push_back(KeyFor(name + "Closed", e.close, noDialog));
  }
  g.push_back(KeyFor("Dsp7", XK_d, ListOpen));
  g.push_back({"CopyTo", [&](const Hand& hand) { waves = countWaves(); test::ClickListRow(hand, *test::OpenPopUpList(), 5); },
               dialog});
  g.push_back(KeyFor("CopyToDone", XK_Return, [&] { return countWaves() == waves + 1; }));
  g.push_back(KeyFor("Right", XK_Right, [] { return true; }));
  g.push_back(KeyFor("Home", XK_Home, [] { return true; }));
  g.push_back(KeyFor("FileMenu", XK_f, ListOpen));
  g.push_back(Row("Open", 0, [] { return true; }));
  g.push_back(KeyFor("OpenClosed", XK_Escape, noDialog));
  g.push_back({"SelectPatch", [](const Hand& hand) { test::ClickCentre(hand, W().menu.titleButtons[2]); }, front("Patch-Pool")});
  g.push_back(KeyFor("SelectPatchClosed", XK_Escape, noDialog));
  g.push_back({"Record", [](const Hand& hand) { test::ClickCentre(hand, W().menu.titleButtons[1]); },
               front("Record Audio Setup")});
  g.push_back(KeyFor("RecordClosed", XK_Escape, noDialog));
  ScriptAnswers({0, 0, 0});
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  EveningUser user(TheHand(), WayToTheSampleEditor(), std::move(g));
  EXPECT_EQ(test::RunProgramLookedAt(user, songs / "Demo.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, kDone);
#endif
}


// Each function of the DSP menu on a dragged selection, one after the
// other (a dialog confirmed with Return), the last one taken back with
// Control-Z, then Control+S: the project saves over its own file, with no
// internal error and no error file, and the program started again on it
// finds the edited wave as it was saved.
TEST_F(SoundEveningOnX11, AProjectSavesAndReopensAfterEveryWaveFunction) {
#if VELTO_HAVE_XTEST
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  const fs::path song = songs / "Demo.Vlt";
  const std::string before = test::ReadFileText(song);
  const auto dialog = [] { return dynamic_cast<FramedUpdate*>(TopLevelList) != nullptr; };
  const auto noDialog = [] {
    return !ListOpen() && AsFrame(TopLevelList) != nullptr && AsFrame(TopLevelList)->alwaysInFront == 0;
  };
  std::vector<Gesture> g;
  // The DSP menu's rows, each run on a selection of the window's wave
  // dragged anew; each dialog it opens (its values, the new wave's name) is
  // confirmed as it comes. The functions that make a new wave, which the
  // window then shows, come first; the last one leaves an undo.
  struct Function {
    const char* name;
    std::int32_t row;
    int dialogs;
  };
  const Function functions[] = {
      {"CreateWaveForm", 13, 2}, {"CopyTo", 5, 1},      {"AnalyzePeaks", 16, 1}, {"Normalize", 0, 0},
      {"Reverse", 2, 0},         {"GainFade", 3, 1},    {"Repeat", 10, 1},       {"TimeStretch", 11, 1},
      {"MixWith", 6, 1},         {"Mute", 1, 0},        {"CropToSelection", 8, 0}, {"DeleteSelection", 9, 0},
  };
  for (const Function& f : functions) {
    const std::string name = f.name;
    g.push_back({name + "Press",
                 [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 4, false); hand.Button(true); }, nullptr});
    g.push_back({name + "Drag", [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 2, false); }, nullptr});
    g.push_back({name + "Release",
                 [](const Hand& hand) { AtWave(hand, W().view.waveArea.width / 2 + 1, false); hand.Button(false); },
                 [] { return EditedWave()->selectionEnd > EditedWave()->selectionStart; }});
    g.push_back(KeyFor(name + "Menu", XK_d, ListOpen));
    g.push_back(Row(name, f.row, f.dialogs > 0 ? std::function<bool()>(dialog) : std::function<bool()>(noDialog)));
    for (int d = 1; d <= f.dialogs; ++d) {
      g.push_back(KeyFor(name + "Confirmed" + std::to_string(d), XK_Return, d < f.dialogs ? dialog : noDialog));
    }
  }
  g.push_back({"Undo",
               [](const Hand& hand) {
                 hand.Control(true);
                 hand.Key(XK_z);
                 hand.Control(false);
               },
               nullptr});
  std::string editedName;
  std::vector<std::int16_t> editedSamples;
  bool undoHeld = false;
  g.push_back({"ControlDown",
               [&](const Hand& hand) {
                 editedName = EditedWave()->name;
                 undoHeld = TheWaveUndo().copy != nullptr;
                 const auto* samples = reinterpret_cast<const std::int16_t*>(EditedWave()->Samples());
                 editedSamples.assign(samples, samples + EditedWave()->dataSize / 2);
                 ClearScriptedAnswers();
                 ScriptAnswers({0, 0});  // "... already exists => Overwrite ?": Yes; the external waves: kept
                 hand.Control(true);
               },
               nullptr});
  g.push_back({"Save", [](const Hand& hand) { hand.Key(XK_s); }, nullptr});
  g.push_back({"Saved", [](const Hand& hand) { hand.Control(false); },
               [&] { return test::ReadFileText(song) != before; }});
  ScriptAnswers({0, 0, 0, 0, 0, 0});
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  EveningUser user(TheHand(), WayToTheSampleEditor(), std::move(g));
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  ASSERT_TRUE(test::ReadFileText(song) != before) << "saved over its own file";
  const fs::path projects = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects";
  EXPECT_FALSE(fs::exists(projects / "Error.Vlt")) << "no internal error made the save go elsewhere";

  std::vector<std::int16_t> reopened;
  std::vector<Gesture> look;
  look.push_back({"Reopened",
                  [&](const Hand&) {
                    for (const Wave* w = CurrentProject()->waves; w != nullptr; w = w->Next()) {
                      if (editedName != w->name) continue;
                      const auto* samples = reinterpret_cast<const std::int16_t*>(w->Samples());
                      reopened.assign(samples, samples + w->dataSize / 2);
                    }
                  },
                  [] { return true; }});
  EveningUser again(TheHand(), WayToTheSampleEditor(), std::move(look));
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(undoHeld) << "the sample editor's undo held a version of the wave at the save";
  ASSERT_FALSE(editedSamples.empty());
  EXPECT_TRUE(reopened == editedSamples) << "the edited wave \"" << editedName << "\" came back as it was saved";
#endif
}

// Faders, pans, the fader stage's place, effects added and removed, an
// output, a mute and a name set on the desk, a solo while the song plays,
// the sources and the effect's editor looked at; saved with Control+S, the
// program started again on the song shows the desk as it was saved.
TEST_F(SoundEveningOnX11, TheDeskKeepsFadersPansEffectsAndMutesThroughASave) {
#if VELTO_HAVE_XTEST
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  const fs::path song = songs / "Demo.Vlt";
  const std::string before = test::ReadFileText(song);
  const auto listOf = [](const char* cls) {
    return [cls] {
      const Chooser* list = test::OpenPopUpList();
      return list != nullptr && list->IsShown() && (cls == nullptr || std::string(list->className.data()) == cls);
    };
  };
  float mainVolume = 0;
  std::vector<Gesture> g;
  g.push_back(ClickField("PadMenu", 0, MakeCode("2Dvp"), listOf(nullptr), true));
  g.push_back(Row("ResetAll", 15, [] { return DeskProject().mixer.pads[0][0].mainVolume == 100.0f / 127; }));
  g.push_back({"NoteVolume", [&](const Hand&) { mainVolume = DeskProject().mixer.pads[0][0].mainVolume; }, nullptr});
  DragMarker(g, "Main", [] { return PadPoint(DeskProject().mixer.pads[0][0].mainVolume, DeskProject().mixer.pads[0][0].mainPan); },
             8, 0, [&] { return DeskProject().mixer.pads[0][0].mainVolume < mainVolume; });
  DragMarker(g, "Left", [] { return PadPoint(DeskProject().mixer.pads[0][0].leftVolume, DeskProject().mixer.pads[0][0].leftPan); },
             0, 6, [] { return DeskProject().mixer.pads[0][0].leftPan > 0.0f; });
  g.push_back(ClickField("Label3", 0, MakeCode("lbl3"), [] { return DeskProject().mixer.faderPosition[0][0] == 3; }));
  g.push_back(ClickField("Slot0", 0, MakeCode("sl_0"), listOf("AmixPlugChooser")));
  g.push_back(Row("Effect0", EffectRow(0), [] { return DeskProject().mixer.slots[0][0][0] != 0; }));
  g.push_back(ClickField("Slot1", 0, MakeCode("sl_1"), listOf("AmixPlugChooser")));
  g.push_back(Row("Effect1", EffectRow(3), [] { return DeskProject().mixer.slots[0][0][1] != 0; }));
  g.push_back(ClickField("SlotMenu", 0, MakeCode("sl_0"), listOf(nullptr), true));
  g.push_back(Row("DeleteSlot0", 1, [] { return DeskProject().mixer.slots[0][0][1] == 0; }));
  g.push_back(ClickField("Output", 0, MakeCode("o_sl"), listOf(nullptr)));
  g.push_back(Row("Out3", 3, [] { return DeskProject().mixer.output[0][0] == 2; }));
  g.push_back(ClickField("MuteNarrow", 2, MakeCode("mutr"), [] { return DeskProject().mixer.muteSolo[0][2][0] == 1; }));
  g.push_back(ClickField("Rename", 0, MakeCode("name"), [] { return dynamic_cast<FramedUpdate*>(TopLevelList) != nullptr; }));
  g.push_back(KeyFor("RenameTyped", XK_x, [] { return true; }));
  g.push_back(KeyFor("Renamed", XK_Return, [] { return dynamic_cast<FramedUpdate*>(TopLevelList) == nullptr; }));
  g.push_back(ClickField("Sources", 0, MakeCode("frm1"), [] { return test::DialogTitled("Audio comes from ...") != nullptr; }));
  g.push_back(KeyFor("SourcesClosed", XK_Escape, [] { return test::DialogTitled("Audio comes from ...") == nullptr; }));
  g.push_back(ClickField("EffectEditor", 0, MakeCode("svl0"), [] { return true; }));
  g.push_back(KeyFor("EffectEditorClosed", XK_Escape, [] { return true; }));
  g.push_back(ClickField("NarrowStrip", 4, MakeCode("name"), [] { return TheAudioMixingDesk().SelectedStrip() == 4; }));
  g.push_back(ClickField("OutputJump", 4, MakeCode("ojmp"), [] { return TheAudioMixingDesk().section == kOutputsSection; }));
  g.push_back(ClickField("OutputsOutput", 0, MakeCode("o_sl"), [] { return true; }));
  g.push_back(KeyFor("OutputsOutputClosed", XK_Escape, [] { return true; }));
  g.push_back({"Play", [](const Hand& hand) { test::ClickPanelElement(hand, kPanelPlay); },
               [] { return EngineIsPlaying() && EngineSongPosition() > kTicksPerBeat; }});
  g.push_back(ClickField("SoloWhilePlaying", 1, MakeCode("solr"), [] { return DeskProject().mixer.muteSolo[kOutputsSection][1][1] == 1; }));
  // The second click on the same place, once a double click's time has
  // passed: within it the program takes a double click, which the desk
  // does not use.
  std::uint32_t pausedAt = 0;
  g.push_back({"Pause", [&](const Hand&) { pausedAt = TickCount(); }, [&] { return TickCount() - pausedAt > 700; }});
  g.push_back(ClickField("SoloLifted", 1, MakeCode("solr"), [] { return DeskProject().mixer.muteSolo[kOutputsSection][1][1] == 0; }));
  g.push_back(KeyFor("Stop", XK_space, [] { return !EngineIsPlaying(); }));
  DeskState saved;
  g.push_back({"ControlDown",
               [&](const Hand& hand) {
                 saved = ReadDesk();
                 ClearScriptedAnswers();
                 ScriptAnswers({0});  // should the save ask "... already exists => Overwrite ?": Yes
                 hand.Control(true);
               },
               nullptr});
  g.push_back({"Save", [](const Hand& hand) { hand.Key(XK_s); }, nullptr});
  g.push_back({"Saved", [](const Hand& hand) { hand.Control(false); },
               [&] { return test::ReadFileText(song) != before; }});
  ScriptAnswers({0, 0, 0});
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  EveningUser user(TheHand(), WayToTheDesk(), std::move(g));
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  ASSERT_TRUE(test::ReadFileText(song) != before) << "saved";

  DeskState reloaded;
  std::vector<Gesture> look;
  look.push_back({"Reloaded", [&](const Hand&) { reloaded = ReadDesk(); }, [] { return true; }});
  EveningUser again(TheHand(), WayToTheDesk(), std::move(look));
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(saved == reloaded);
#endif
}

}  // namespace
}  // namespace velto::sound_evening_x11
