// The sample editor as a user meets it, on a virtual X server of the test's
// own: the program starts with the demo song, the user clicks the Sound
// Frame's sample-editor button, drags over the wave to select a range,
// clicks the time bar to add a locator (Return takes its label), makes it
// the loop start from the locator's pop-up, previews with Shift+Space, deletes
// the selection, takes it back with Control-Z and saves the wave from the
// File pop-up; sox reads the file back. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>
#include <cmath>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "SoxFiles.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Frame.h"
#include "kernel/files/PathHost.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/sound/WaveSearch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/door/OfflineRender.h"
#include "realtime/door/Preview.h"
#include "realtime/door/SoundState.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/ControlPanel.h"
#include "wavelabo/window/WaveLaboWindow.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"

namespace velto::wavelabo_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;
using test::Walk;

// The way to the sample editor, through the Sound Frame's button, until it
// shows a wave.
test::WayToSoundEditor WayToTheSampleEditor() {
  return test::WayToSoundEditor(kWaveLaboButtonCode, kWaveLaboCode, TheWaveLabo(), [] {
    return TheWaveLabo().patch != nullptr && TheWaveLabo().patch->wave != nullptr;
  });
}

// A drag across the wave's middle row at a user's pace, from a quarter of
// its width to half of it: a selection, as the functions take one. A stage
// at each call, 150 ms apart; Arrived once the button is up.
class WaveSelectionDrag {
 public:
  Walk Go(const Hand& hand, std::uint32_t now) {
    if (stage_ > 0 && now - since_ < 150) return Walk::Waiting;
    const WaveView& view = TheWaveLabo().view;
    const Rect v = view.Bounds();
    const std::int32_t width = view.waveArea.width;
    const std::int32_t x = stage_ == 0 ? width / 4 : stage_ == 1 ? width / 2 : width / 2 + 1;
    hand.MoveTo(v.top + view.waveArea.top + view.waveArea.height / 2, v.left + x);
    if (stage_ != 1) hand.Button(stage_ == 0);
    since_ = now;
    if (++stage_ < 3) return Walk::Stepped;
    stage_ = 0;
    return Walk::Arrived;
  }

 private:
  int stage_ = 0;
  std::uint32_t since_ = 0;
};

enum Step {
  OpenEditor, SelectInWave, WaitForSelection, ClickTimeBar,
  WaitForLabel, WaitForLocator, RightClickLabel, WaitForLocatorMenu, WaitForLoop, StartPreview, StopPreview,
  DeleteSelection, WaitForDeleted, UndoDelete, WaitForUndo, OpenFileMenu, WaitForFileMenu, WaitForSaved, Quit, Done
};

class WaveUser final : public test::PacedUser<Step> {
 public:
  WaveUser(const Hand& hand, fs::path saved) : PacedUser(OpenEditor, Quit, Done), hand_(hand), saved_(std::move(saved)) {}
  std::string title;
  std::int32_t frames = 0, selectionStart = 0, selectionEnd = 0, cutFrames = 0, undoneFrames = 0;
  int locator = -1;
  std::int32_t loopStart = -1;
  bool previewed = false;
  bool lineShown = false;
  bool saved = false;
  std::vector<std::int16_t> samples;
  std::int32_t rate = 0, channels = 0;

 private:
  WaveLaboWindow& W() const { return TheWaveLabo(); }
  Wave* EditedWave() const { return W().patch != nullptr ? W().patch->wave : nullptr; }
  // A point of the view, from the view's own coordinates.
  void At(std::int32_t y, std::int32_t x, bool click) const {
    const Rect v = W().view.Bounds();
    if (click) {
      hand_.Click(v.top + y, v.left + x);
    } else {
      hand_.MoveTo(v.top + y, v.left + x);
    }
  }

  void Act(std::uint32_t now) override {
    WaveView& view = W().view;
    switch (step) {
      case OpenEditor:
        if (!Walked(way_.Go(hand_, now), now)) break;
        title = SoundFrame().frameTitle.data();
        frames = WaveFrameCount(EditedWave());
        test::SavePictureOfScreen(hand_, "WaveLabo-Opened");
        Advance(SelectInWave, now);
        break;
      case SelectInWave:
        if (!Walked(drag_.Go(hand_, now), now)) break;
        Advance(WaitForSelection, now);
        break;
      case WaitForSelection:
        if (!Settled(EditedWave()->selectionStart < EditedWave()->selectionEnd)) break;
        selectionStart = EditedWave()->selectionStart;
        selectionEnd = EditedWave()->selectionEnd;
        test::SavePictureOfScreen(hand_, "WaveLabo-Selected");
        Advance(ClickTimeBar, now);
        break;
      case ClickTimeBar:
        At(view.timeBar.top + view.timeBar.height / 2, view.timeBar.width * 3 / 4, true);
        Advance(WaitForLabel, now);
        break;
      case WaitForLabel:
        if (!Settled(dynamic_cast<FramedUpdate*>(TopLevelList) != nullptr)) break;
        hand_.Key(XK_Return);
        Advance(WaitForLocator, now);
        break;
      case WaitForLocator:
        for (int k = 0; k < kWaveLocatorCount && locator < 0; ++k) {
          if (EditedWave()->locators[k].frame >= 0 && view.labels[static_cast<std::size_t>(k)].width > 0) locator = k;
        }
        if (!Settled(locator >= 0)) break;
        Advance(RightClickLabel, now);
        break;
      case RightClickLabel: {
        const Rect r = view.labels[static_cast<std::size_t>(locator)];
        const Rect v = view.Bounds();
        hand_.RightClick(v.top + r.top + r.height / 2, v.left + r.left + r.width / 2);
        Advance(WaitForLocatorMenu, now);
        break;
      }
      case WaitForLocatorMenu: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr && list->IsShown())) break;
        test::SavePictureOfScreen(hand_, "WaveLabo-LocatorMenu");
        test::ClickListRow(hand_, *list, 3);  // Edit, separator, Start, Loop
        Advance(WaitForLoop, now);
        break;
      }
      case WaitForLoop:
        if (!Settled(W().patch->loopStart == locator)) break;
        loopStart = W().patch->loopStart;
        hand_.ShiftedKey(XK_space);  // the patch as set: it loops from the locator to the end
        Advance(StartPreview, now);
        break;
      case StartPreview:
        previewed = previewed || W().previewVoice >= 0;
        // The line shows what is heard: it comes once the output's latency
        // has passed.
        if (W().playLine.column >= 0 && lineSeenAt == 0) lineSeenAt = now;
        lineShown = lineSeenAt != 0;
        if ((!lineShown || now - lineSeenAt < 150) && Waited(now) < 4000) break;
        test::SavePictureOfScreen(hand_, "WaveLabo-Preview");
        hand_.Key(XK_space);
        Advance(StopPreview, now);
        break;
      case StopPreview:
        if (W().previewVoice >= 0 || Waited(now) < 200) break;
        hand_.Key(XK_Delete);
        Advance(WaitForDeleted, now);
        break;
      case WaitForDeleted:
        if (!Settled(EditedWave() != nullptr && WaveFrameCount(EditedWave()) != frames)) break;
        cutFrames = WaveFrameCount(EditedWave());
        hand_.Control(true);
        hand_.Key(XK_z);
        hand_.Control(false);
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (!Settled(EditedWave() != nullptr && WaveFrameCount(EditedWave()) == frames)) break;
        undoneFrames = WaveFrameCount(EditedWave());
        Advance(OpenFileMenu, now);
        break;
      case OpenFileMenu: {
        // The wave lives in the song; it is saved as a file of the song's
        // folder, which the program rewrites without asking.
        char path[256];
        HostToProgramPath(saved_.string().c_str(), path);
        std::strncpy(EditedWave()->sourcePath, path, kWavePathSize - 1);
        hand_.Key(XK_f);
        Advance(WaitForFileMenu, now);
        break;
      }
      case WaitForFileMenu: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr && list->IsShown())) break;
        test::ClickListRow(hand_, *list, 1);  // Save
        Advance(WaitForSaved, now);
        break;
      }
      case WaitForSaved:
        if (!Settled(fs::exists(saved_))) break;
        saved = true;
        {
          const Wave* wave = EditedWave();
          const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
          samples.assign(s, s + wave->dataSize / 2);
          rate = wave->sampleRate;
          channels = wave->channels;
        }
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToSoundEditor way_ = WayToTheSampleEditor();
  WaveSelectionDrag drag_;
  fs::path saved_;
  std::uint32_t lineSeenAt = 0;
};

// A note of the patch rendered offline, as the mixdown renders: short
// blocks, each with the wave frame the voice stood at when it began and the
// energy of the block's stereo output.
struct NoteRender {
  std::vector<std::int32_t> from;   // the block's first wave frame
  std::vector<double> energy;       // the sum of its squared samples
  std::vector<std::int16_t> sound;  // all of it, stereo
};

constexpr std::int32_t kNoteBlock = 64;  // frames of one block of the note's render

NoteRender RenderPatchNote(Patch* patch, std::int32_t longest) {
  NoteRender render;
  const OfflineRenderHold hold;
  const std::int32_t voice = StartPatchPreview(patch, 1.0, 1.0);
  std::vector<std::uint8_t> bytes(4 * kNoteBlock);
  for (std::int32_t done = 0; voice >= 0 && done < longest; done += kNoteBlock) {
    const std::int32_t at = PatchPreviewFrame(voice);
    if (at < 0) break;  // the note has played its wave
    const RenderedBlock block = RenderOfflineStereo16(kNoteBlock, kEndless, bytes.data(), 'L');
    double energy = 0.0;
    for (std::int32_t k = 0; k < 2 * block.frames; ++k) {
      const auto v = static_cast<std::int16_t>(bytes[static_cast<std::size_t>(2 * k)] |
                                               bytes[static_cast<std::size_t>(2 * k + 1)] << 8);
      render.sound.push_back(v);
      energy += static_cast<double>(v) * v;
    }
    render.from.push_back(at);
    render.energy.push_back(energy);
  }
  StopPatchPreview(voice);
  return render;
}

// The energy of the blocks that began in wave frames [a, e).
double EnergyBetween(const NoteRender& render, std::int32_t a, std::int32_t e) {
  double sum = 0.0;
  for (std::size_t b = 0; b < render.from.size(); ++b) {
    if (render.from[b] >= a && render.from[b] < e) sum += render.energy[b];
  }
  return sum;
}

// The energy of each quarter of wave frames [a, e).
std::vector<double> QuarterEnergies(const NoteRender& render, std::int32_t a, std::int32_t e) {
  std::vector<double> quarters;
  for (std::int32_t q = 0; q < 4; ++q) {
    quarters.push_back(EnergyBetween(render, a + (e - a) * q / 4, a + (e - a) * (q + 1) / 4));
  }
  return quarters;
}

enum DspStep {
  DspOpenEditor, DspSelect, DspWaitForSelection,
  OpenMenuForNormalize, ChooseNormalize, WaitForNormalized, OpenMenuForReverse, ChooseReverse, WaitForReversed,
  UndoReverse, WaitForUndone, RedoReverse, WaitForRedone, DspQuit, DspDone
};

// Normalises a dragged selection through the DSP menu (key D), reverses it
// through the same menu from the menu column's "DSP Funx", then Control-Z
// twice: undone, then redone. Before and after each step the patch plays a
// note in an offline render, so the test hears what the user would.
class DspUser final : public test::PacedUser<DspStep> {
 public:
  explicit DspUser(const Hand& hand) : PacedUser(DspOpenEditor, DspQuit, DspDone), hand_(hand) {}
  std::vector<std::int16_t> original, normalized, reversed, undone, redone;
  // The patch's note rendered offline before, after Normalize, after
  // Reverse, after the undo and after the redo.
  NoteRender heardOriginal, heardNormalized, heardReversed, heardUndone, heardRedone;
  std::int32_t selectionStart = 0, selectionEnd = 0, channels = 0;
  bool fullAlready = false;

 private:
  WaveLaboWindow& W() const { return TheWaveLabo(); }
  Wave* EditedWave() const { return W().patch != nullptr ? W().patch->wave : nullptr; }
  std::vector<std::int16_t> Samples() const {
    const Wave* wave = EditedWave();
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    return {s, s + wave->dataSize / 2};
  }
  bool ChooseRow(std::int32_t row, std::uint32_t now, DspStep next) {
    const Chooser* list = test::OpenPopUpList();
    if (list == nullptr || !list->IsShown() || Waited(now) < 300) return false;
    if (row == 0) test::SavePictureOfScreen(hand_, "WaveLabo-DspMenu");
    test::ClickListRow(hand_, *list, row);
    Advance(next, now);
    return true;
  }
  void Control(KeySym key) const {
    hand_.Control(true);
    hand_.Key(key);
    hand_.Control(false);
  }
  // The whole wave and a second more: the note ends before.
  NoteRender Heard() const {
    return RenderPatchNote(W().patch, 2 * WaveFrameCount(EditedWave()) + static_cast<std::int32_t>(EngineSampleRate()));
  }

  void Act(std::uint32_t now) override {
    switch (step) {
      case DspOpenEditor:
        if (!Walked(way_.Go(hand_, now), now)) break;
        original = Samples();
        channels = EditedWave()->channels;
        heardOriginal = Heard();
        Advance(DspSelect, now);
        break;
      case DspSelect:
        if (!Walked(drag_.Go(hand_, now), now)) break;
        Advance(DspWaitForSelection, now);
        break;
      case DspWaitForSelection:
        if (!Settled(EditedWave()->selectionStart < EditedWave()->selectionEnd)) break;
        selectionStart = EditedWave()->selectionStart;
        selectionEnd = EditedWave()->selectionEnd;
        hand_.Key(XK_d);
        Advance(ChooseNormalize, now);
        break;
      case ChooseNormalize:
        ChooseRow(0, now, WaitForNormalized);
        break;
      case WaitForNormalized: {
        const bool changed = Samples() != original;
        // A selection already at full scale stays as it was ("... already
        // has full dynamics").
        if (!Settled(changed || Waited(now) >= 3000)) break;
        fullAlready = !changed;
        normalized = Samples();
        heardNormalized = Heard();
        test::ClickCentre(hand_, W().menu.titleButtons[5]);  // the menu column's "DSP Funx"
        Advance(ChooseReverse, now);
        break;
      }
      case ChooseReverse:
        ChooseRow(2, now, WaitForReversed);
        break;
      case WaitForReversed:
        if (!Settled(Samples() != normalized)) break;
        reversed = Samples();
        heardReversed = Heard();
        test::SavePictureOfScreen(hand_, "WaveLabo-Reversed");
        Control(XK_z);
        Advance(WaitForUndone, now);
        break;
      case WaitForUndone:
        if (!Settled(Samples() != reversed)) break;
        undone = Samples();
        heardUndone = Heard();
        Control(XK_z);
        Advance(WaitForRedone, now);
        break;
      case WaitForRedone:
        if (!Settled(Samples() != undone)) break;
        redone = Samples();
        heardRedone = Heard();
        Advance(DspQuit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToSoundEditor way_ = WayToTheSampleEditor();
  WaveSelectionDrag drag_;
};

enum SliceStep {
  SliceOpenEditor, OpenMenuForPeaks, ChoosePeaks, ConfirmPeaks,
  WaitForPeaks, OpenMenuForProgram, ChooseProgram, ConfirmProgram, DeclineJump, WaitForProgram, SliceQuit, SliceDone
};

// Puts locators at the attacks of the wave through "Analyze Peaks" (key D),
// then slices it into a program through "Create Program using Locators"
// (the menu column's "DSP Funx"), both dialogs confirmed with Return, the
// jump to the Program Editor declined with Escape.
class SliceUser final : public test::PacedUser<SliceStep> {
 public:
  explicit SliceUser(const Hand& hand) : PacedUser(SliceOpenEditor, SliceQuit, SliceDone), hand_(hand) {}
  std::vector<std::int32_t> locators;
  int programsBefore = 0;
  std::vector<PlayerId> zones;  // the new program's, once made
  PlayerId patchPlayer = 0;

 private:
  WaveLaboWindow& W() const { return TheWaveLabo(); }
  Wave* EditedWave() const { return W().patch != nullptr ? W().patch->wave : nullptr; }
  static int CountPrograms() {
    int n = 0;
    for (const Program* p = CurrentProject()->programs; p != nullptr; p = p->Next()) ++n;
    return n;
  }
  bool ChooseRow(std::int32_t row, std::uint32_t now, SliceStep next) {
    const Chooser* list = test::OpenPopUpList();
    if (list == nullptr || !list->IsShown() || Waited(now) < 300) return false;
    test::ClickListRow(hand_, *list, row);
    Advance(next, now);
    return true;
  }
  void Confirm(const char* title, std::uint32_t now, SliceStep next) {
    if (!Settled(test::DialogTitled(title) != nullptr)) return;
    test::SavePictureOfScreen(hand_, std::string("WaveLabo-") + (next == WaitForPeaks ? "Peaks" : "Program"));
    hand_.Key(XK_Return);
    Advance(next, now);
  }

  void Act(std::uint32_t now) override {
    switch (step) {
      case SliceOpenEditor:
        if (!Walked(way_.Go(hand_, now), now)) break;
        programsBefore = CountPrograms();
        patchPlayer = MakePlayerId(kPatchKind, W().patch->word);
        Advance(OpenMenuForPeaks, now);
        break;
      case OpenMenuForPeaks:
        hand_.Key(XK_d);
        Advance(ChoosePeaks, now);
        break;
      case ChoosePeaks:
        ChooseRow(16, now, ConfirmPeaks);
        break;
      case ConfirmPeaks:
        Confirm("Analyze Peaks", now, WaitForPeaks);
        break;
      case WaitForPeaks:
        if (!Settled(CountLocators(EditedWave()) != 0)) break;
        for (int i = 0; i < kWaveLocatorCount; ++i) {
          if (IsLocatorUsed(EditedWave(), i)) locators.push_back(EditedWave()->locators[i].frame);
        }
        test::SavePictureOfScreen(hand_, "WaveLabo-PeakLocators");
        Advance(OpenMenuForProgram, now);
        break;
      case OpenMenuForProgram:
        test::ClickCentre(hand_, W().menu.titleButtons[5]);  // the menu column's "DSP Funx"
        Advance(ChooseProgram, now);
        break;
      case ChooseProgram:
        ChooseRow(17, now, ConfirmProgram);
        break;
      case ConfirmProgram:
        Confirm("Create Program using Locators", now, DeclineJump);
        break;
      case DeclineJump:
        if (!Settled(CountPrograms() != programsBefore)) break;
        hand_.Key(XK_Escape);  // "Jump to Program Editor ?": Cancel
        Advance(WaitForProgram, now);
        break;
      case WaitForProgram:
        if (!Settled(true)) break;
        for (const Program* p = CurrentProject()->programs; p != nullptr; p = p->Next()) {
          if (std::strcmp(p->name, EditedWave()->name) != 0) continue;
          for (const ProgramZone& zone : p->zones) zones.push_back(zone.destination);
        }
        Advance(SliceQuit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToSoundEditor way_ = WayToTheSampleEditor();
};



enum StretchStep {
  StretchOpenEditor, StretchSelect, StretchWaitForSelection, ChooseStretch,
  WaitForStretchDialog, TypeFactor, StretchConfirm, WaitForStretched, StretchQuit, StretchDone
};

// Stretches a dragged selection through "TimeStretch" (key D): the Factor
// field is typed as it is shown, key by key (a slip taken back with
// Backspace), then Down goes to the next field and Return confirms.
class StretchUser final : public test::PacedUser<StretchStep> {
 public:
  StretchUser(const Hand& hand, std::vector<unsigned long> keys)
      : PacedUser(StretchOpenEditor, StretchQuit, StretchDone), hand_(hand), keys_(std::move(keys)) {}
  std::vector<std::string> shown;        // the field's text after each key
  std::vector<std::int32_t> values;      // its value after each key
  std::string shownAtOk;                 // its text once typing is over (another field focused)
  std::int32_t framesBefore = 0, framesAfter = 0, selectionStart = 0, selectionEnd = 0;

 private:
  WaveLaboWindow& W() const { return TheWaveLabo(); }
  Wave* EditedWave() const { return W().patch != nullptr ? W().patch->wave : nullptr; }
  Updater* Factor() const {
    Frame* dialog = test::DialogTitled("TimeStretch");
    return dialog != nullptr ? test::FieldLabelled(dialog, "Factor") : nullptr;
  }

  void Act(std::uint32_t now) override {
    switch (step) {
      case StretchOpenEditor:
        if (!Walked(way_.Go(hand_, now), now)) break;
        framesBefore = WaveFrameCount(EditedWave());
        Advance(StretchSelect, now);
        break;
      case StretchSelect:
        if (!Walked(drag_.Go(hand_, now), now)) break;
        Advance(StretchWaitForSelection, now);
        break;
      case StretchWaitForSelection:
        if (!Settled(EditedWave()->selectionStart < EditedWave()->selectionEnd)) break;
        selectionStart = EditedWave()->selectionStart;
        selectionEnd = EditedWave()->selectionEnd;
        hand_.Key(XK_d);
        Advance(ChooseStretch, now);
        break;
      case ChooseStretch: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || !list->IsShown() || Waited(now) < 300) break;
        test::ClickListRow(hand_, *list, 11);  // TimeStretch
        Advance(WaitForStretchDialog, now);
        break;
      }
      case WaitForStretchDialog:
        if (!Settled(Factor() != nullptr && FocusIactor == Factor())) break;
        Advance(TypeFactor, now);
        break;
      case TypeFactor: {
        // One key at a look, read back once the program has taken it.
        Updater* factor = Factor();
        if (factor == nullptr) break;
        if (typed_ > shown.size() && !Settled(true)) break;
        if (typed_ > shown.size()) {
          shown.push_back(test::ValueText(*factor));
          values.push_back(GetUpdaterValue(*factor));
        }
        if (typed_ < keys_.size()) {
          hand_.Key(keys_[typed_++]);
          Advance(TypeFactor, now);
          break;
        }
        test::SavePictureOfScreen(hand_, "WaveLabo-TimeStretch");
        hand_.Key(XK_Down);  // the next field: the typing is over
        Advance(StretchConfirm, now);
        break;
      }
      case StretchConfirm:
        if (!Settled(Factor() != nullptr && FocusIactor != Factor())) break;
        shownAtOk = test::ValueText(*Factor());
        hand_.Key(XK_Return);
        Advance(WaitForStretched, now);
        break;
      case WaitForStretched:
        if (!Settled(test::DialogTitled("TimeStretch") == nullptr && WaveFrameCount(EditedWave()) != framesBefore)) break;
        framesAfter = WaveFrameCount(EditedWave());
        Advance(StretchQuit, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToSoundEditor way_ = WayToTheSampleEditor();
  WaveSelectionDrag drag_;
  std::vector<unsigned long> keys_;
  std::size_t typed_ = 0;
};



fs::path DemoSong() { return fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt"; }

// The user's Songs folder with the demo song in it as "Demo.Vlt".
fs::path CopyDemoToSongs() {
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  fs::copy_file(DemoSong(), songs / "Demo.Vlt", fs::copy_options::overwrite_existing);
  return songs;
}

#endif

class WaveLaboOnX11 : public test::HandOnX11 {};

TEST_F(WaveLaboOnX11, TheSampleEditorSelectsLocatesPreviewsUndoesAndSaves) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  if (!test::HaveSox()) GTEST_SKIP() << "sox is not installed (./setup installs it)";
  const fs::path songs = CopyDemoToSongs();
  const fs::path saved = songs / "Saved.Wav";
  WaveUser user(hand, saved);
  // Audio on (SDL's dummy driver), so that the preview has a voice to play.
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, songs / "Demo.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.title.rfind("Vozi Zade : ", 0), 0u) << user.title;
  EXPECT_GT(user.frames, 0);
  EXPECT_LT(user.selectionStart, user.selectionEnd) << "the drag selected a range";
  EXPECT_GE(user.locator, 0) << "the click on the time bar added a locator";
  EXPECT_EQ(user.loopStart, user.locator) << "Set as Loop";
  EXPECT_TRUE(user.previewed) << "Shift+Space started the preview";
  EXPECT_TRUE(user.lineShown) << "the play line shows where it is heard";
  EXPECT_EQ(user.cutFrames, user.frames - (user.selectionEnd - user.selectionStart)) << "Delete cut the selection";
  EXPECT_EQ(user.undoneFrames, user.frames) << "Control-Z took the cut back";
  ASSERT_TRUE(user.saved);
  EXPECT_EQ(test::SoxInfo(saved, "-r"), std::to_string(user.rate));
  EXPECT_EQ(test::SoxInfo(saved, "-c"), std::to_string(user.channels));
  EXPECT_EQ(test::SoxSamples(saved, songs / "saved.raw"), user.samples) << "the file holds the wave's samples";
#endif
}

TEST_F(WaveLaboOnX11, TheDspMenuNormalisesAndReversesASelectionAndUndoes) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  DspUser user(hand);
  // Audio on (SDL's dummy driver): the patch's note is rendered offline.
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(user, songs / "Demo.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, DspDone);
  ASSERT_FALSE(user.original.empty());
  ASSERT_EQ(user.reversed.size(), user.original.size());
  const auto c = static_cast<std::size_t>(user.channels);
  const auto a = static_cast<std::size_t>(user.selectionStart);
  const auto e = static_cast<std::size_t>(user.selectionEnd);
  // The selection's frames, normalised, in reverse order; the rest as it was.
  std::int32_t peak = 0;
  for (std::size_t k = a * c; k < e * c; ++k) peak = std::max(peak, std::abs(std::int32_t{user.original[k]}));
  EXPECT_EQ(user.fullAlready, peak >= 32767);
  for (std::size_t f = 0; f < user.original.size() / c; ++f) {
    for (std::size_t ch = 0; ch < c; ++ch) {
      const bool inside = f >= a && f < e;
      const std::int32_t from = user.original[(inside ? a + e - 1 - f : f) * c + ch];
      const std::int32_t expected =
          inside && peak > 0 && peak < 32767 ? static_cast<std::int32_t>(from * (32767.0 / peak) + 0.5) : from;
      ASSERT_EQ(user.reversed[f * c + ch], expected) << "frame " << f << " channel " << ch;
    }
  }
  EXPECT_EQ(user.undone, user.normalized) << "Control-Z takes the reverse back";
  EXPECT_EQ(user.redone, user.reversed) << "a second Control-Z brings it again";

  // What the patch sounds like: the selection louder by the factor, then
  // its loudness running backwards; undo and redo heard as well.
  const auto s0 = static_cast<std::int32_t>(a);
  const auto s1 = static_cast<std::int32_t>(e);
  const std::vector<double> before = QuarterEnergies(user.heardOriginal, s0, s1);
  const std::vector<double> louder = QuarterEnergies(user.heardNormalized, s0, s1);
  const std::vector<double> backwards = QuarterEnergies(user.heardReversed, s0, s1);
  ASSERT_FALSE(user.fullAlready) << "the demo patch's wave leaves room to normalise";
  const double factor = 32767.0 / peak;
  ASSERT_GT(louder[0], 1.5 * louder[3]) << "the selection fades: its reversal can be heard";
  for (std::size_t q = 0; q < 4; ++q) {
    ASSERT_GT(before[q], 0.0) << "quarter " << q << " sounds";
    EXPECT_NEAR(louder[q] / before[q], factor * factor, 0.1 * factor * factor) << "quarter " << q << " normalised";
    EXPECT_NEAR(backwards[q] / louder[3 - q], 1.0, 0.15) << "quarter " << q << " reversed";
  }
  // Before the selection the note sounds as it did.
  std::size_t head = 0;
  while (head + 1 < user.heardOriginal.from.size() && user.heardOriginal.from[head + 1] <= s0) ++head;
  ASSERT_GT(head, 0u);
  const std::vector<std::int16_t>& o = user.heardOriginal.sound;
  const std::vector<std::int16_t>& n = user.heardNormalized.sound;
  const auto headSamples = static_cast<std::ptrdiff_t>(head * 2 * kNoteBlock);
  ASSERT_GE(n.size(), static_cast<std::size_t>(headSamples));
  EXPECT_TRUE(std::equal(o.begin(), o.begin() + headSamples, n.begin()))
      << "the frames before the selection are unchanged";
  EXPECT_EQ(user.heardUndone.sound, user.heardNormalized.sound) << "the undo is heard";
  EXPECT_EQ(user.heardRedone.sound, user.heardReversed.sound) << "the redo is heard";
#endif
}

TEST_F(WaveLaboOnX11, PeaksFoundInTheWaveBecomeAProgramOfSlices) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  SliceUser user(hand);
  test::WriteUserSettings("DisableAudio=1\r\nDisableMidi=1\r\nRealTimePriority=0\r\nGrafXFolder=Skins\\Default\r\n");
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(user, songs / "Demo.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, SliceDone);
  ASSERT_FALSE(user.locators.empty());
  EXPECT_EQ(*std::min_element(user.locators.begin(), user.locators.end()), 0) << "the first peak is the first frame";
  ASSERT_EQ(user.zones.size(), 128u) << "a program named after the wave";
  // Key 0 on, one zone a locator, each playing a slice patch; the rest empty.
  const std::size_t slices = std::min<std::size_t>(user.locators.size(), 128);
  for (std::size_t key = 0; key < 128; ++key) {
    const PlayerId sound = user.zones[key];
    if (key < slices) {
      EXPECT_EQ(PlayerKindOf(sound), static_cast<std::uint32_t>(kPatchKind)) << key;
      EXPECT_NE(sound, user.patchPlayer) << "a copy of the patch";
    } else {
      EXPECT_EQ(sound, NoPlayerId) << key;
    }
  }
#endif
}

// "150" in the Factor field is 150 per cent, as the field shows it, and
// the field shows what is typed while it is typed.
TEST_F(WaveLaboOnX11, TimeStretchTakesTheFactorAsItIsShown) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!fs::exists(DemoSong())) GTEST_SKIP() << "the build made no demo song";
  const fs::path songs = CopyDemoToSongs();
  StretchUser user(hand, {XK_1, XK_5, XK_5, XK_BackSpace, XK_0, XK_period, XK_5});
  test::WriteUserSettings("DisableAudio=1\r\nDisableMidi=1\r\nRealTimePriority=0\r\nGrafXFolder=Skins\\Default\r\n");
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(user, songs / "Demo.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "\n" << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, StretchDone);
  const std::vector<std::string> shown{"1 %", "15 %", "155 %", "15 %", "150 %", "150. %", "150.5 %"};
  EXPECT_EQ(user.shown, shown) << "the field shows what is typed";
  // Below ten per cent the field holds its least factor until more is typed.
  const std::vector<std::int32_t> values{1000, 1500, 15500, 1500, 15000, 15000, 15050};
  EXPECT_EQ(user.values, values) << "ten-thousandths of the length";
  EXPECT_EQ(user.shownAtOk, "150.50 %") << "the typing over, the factor as the field shows factors";
  // The selection became 150.5 % as long, give or take a grain of the
  // stretch (rate / work frequency frames).
  const std::int32_t selection = user.selectionEnd - user.selectionStart;
  ASSERT_GT(selection, 0);
  EXPECT_NEAR(user.framesAfter, user.framesBefore + selection * 0.505, 44100 / 25)
      << "from " << user.framesBefore << " frames with a selection of " << selection;
#endif
}

}  // namespace
}  // namespace velto::wavelabo_x11
