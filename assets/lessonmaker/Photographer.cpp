#include "Photographer.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/ProgramSeams.h"
#include "controls/widgets/Button.h"
#include "editing/session/EditSession.h"
#include "files/projects/ProjectFiles.h"
#include "gui/events/InputWatch.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/PathHost.h"
#include "kernel/StartUp.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/Modules.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace lessonmaker {
namespace {

using velto::Rect;

constexpr std::uint32_t kSettleMs = 500;      // the screen drawn and quiet
constexpr std::uint32_t kLookEveryMs = 50;    // how often the screen is compared
constexpr std::uint32_t kPatienceMs = 60000;  // a step that waits longer fails

// A sequence of notes every `step` ticks, a bar long.
velto::Sequence* Notes(velto::Project* project, const char* name, int pitch, velto::Ticks step) {
  velto::Sequence* sequence = velto::NewSequence(project, name);
  if (sequence == nullptr) return nullptr;
  sequence->length = 3840;
  for (velto::Ticks at = 0; at < sequence->length; at += step) {
    velto::Event* note = velto::NewEventWith(velto::kNoteEvent, 0, at, velto::MidiWord(0x90, pitch, 100), step / 2);
    if (note == nullptr) return nullptr;
    velto::InsertEvent(sequence, note, nullptr);
  }
  return sequence;
}

// A song of three tracks with parts here and there, so that the Song
// Composer has something to show.
bool WriteSong(const std::filesystem::path& path) {
  velto::NewProject(velto::kSongComposition);
  velto::Project* project = velto::CurrentProject();
  velto::Composition* song = velto::CurrentComposition();
  if (project == nullptr || song == nullptr) return false;
  struct Track {
    const char* name;
    int pitch;
    velto::Ticks step, start, end;
  };
  const Track tracks[] = {{"Drums", 36, 480, 0, 8 * 3840},
                          {"Bass", 40, 960, 2 * 3840, 8 * 3840},
                          {"Chords", 64, 1920, 4 * 3840, 8 * 3840}};
  for (int track = 0; track < 3; ++track) {
    const Track& t = tracks[track];
    velto::Sequence* sequence = Notes(project, t.name, t.pitch, t.step);
    velto::Part* part = velto::NewPart();
    if (sequence == nullptr || part == nullptr) return false;
    part->sequence = sequence;
    part->track = track;
    part->start = t.start;
    part->end = t.end;
    song->trackPlayers[static_cast<std::size_t>(track)] = velto::OwnPlayerId;
    velto::InsertPart(song, part, nullptr);
  }
  char programPath[256];
  velto::HostToProgramPath(path.c_str(), programPath);
  const bool saved = velto::Succeeded(velto::SaveProject(programPath));
  velto::DeleteProject(project);
  velto::SetCurrentProjectPointer(nullptr);
  velto::SetLastProjectFile(nullptr);
  return saved;
}

Rect Inside(const Rect& outer, const Rect& inner) {
  return Rect{static_cast<std::int16_t>(outer.top + inner.top), static_cast<std::int16_t>(outer.left + inner.left),
              inner.height, inner.width};
}

// The places of the main screen the lessons point at, in screen coordinates.
std::map<std::string, Rect> MainScreenPlaces() {
  std::map<std::string, Rect> places;
  places["structure-frame"] = velto::StructureFrame().Bounds();
  places["sound-frame"] = velto::SoundFrame().Bounds();
  const Rect panel = velto::TheControlPanel().Bounds();
  places["control-panel"] = panel;
  const std::pair<const char*, int> elements[] = {
      {"system", velto::kPanelSystemMenu}, {"tools", velto::kPanelToolsMenu},
      {"play", velto::kPanelPlay},         {"rewind", velto::kPanelRewindSwitch},
      {"forward", velto::kPanelForwardSwitch}, {"record", velto::kPanelRecord},
      {"tempo", velto::kPanelTempoText}};
  for (const auto& [name, element] : elements) places[name] = Inside(panel, velto::ControlPanelElementRect(element));
  if (const velto::Button* composer =
          velto::FindBarButton(velto::StructureFrame().windowBar, static_cast<std::int32_t>(velto::kArrangeEditorCode))) {
    places["composer"] = composer->Bounds();
  }
  return places;
}

// The maker's steps, one each time the program reads its input.
class Photographer {
 public:
  explicit Photographer(std::function<void(const Studio&)> write) : write_(std::move(write)) {}

  bool done = false;

  void Look() {
    if (done || busy_) return;
    busy_ = true;
    try {
      Act(velto::TickCount());
    } catch (const std::exception& e) {
      // A box the maker cannot answer may be up: leave at once, so that a
      // failing lesson fails the build instead of holding it up.
      std::cerr << "velto_lessonmaker: " << e.what() << "\n";
      std::_Exit(1);
    }
    busy_ = false;
  }

 private:
  enum class Step { WaitForScreen, WaitForComposer };

  // The maker looks with every pump of messages, also those of the start's
  // own questions and of opening the song: taken then, the pictures would
  // show whatever the start had reached, and the Composer opened halfway
  // through the song's opening may be closed again by it.
  static bool Started() {
    return velto::RegularShutdown == velto::kShutdownRunning && velto::CurrentProject() != nullptr &&
           velto::TheControlPanel().built;
  }

  void Act(std::uint32_t now) {
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs) throw std::runtime_error("the program did not show its screen in time");
    switch (step_) {
      case Step::WaitForScreen:
        if (!Started()) since_ = now;
        if (!Started() || !Settled(now)) break;
        TakeMainScreen();
        velto::IgnoreOutcome(velto::DoUserFunc(velto::kArrangeEditorCode), "the next step waits for its screen");  // what the Composer button does
        lastScreen_.reset();  // the Composer's screen settles anew
        step_ = Step::WaitForComposer;
        since_ = now;
        break;
      case Step::WaitForComposer:
        if (velto::HostedEditorCode() != velto::kArrangeEditorCode || !Settled(now)) break;
        studio_.views["composer"] = WholeScreen(*lastScreen_);
        write_(studio_);
        Quit();
        break;
    }
  }
  // The screen has stayed the same for kSettleMs: a loaded machine may draw
  // part of a window (its Mouse Tool Box, say) a poll after the rest, and a
  // picture taken at a fixed time would catch it half drawn.
  bool Settled(std::uint32_t now) {
    if (lastScreen_ != nullptr && now - lastLook_ < kLookEveryMs) return false;
    lastLook_ = now;
    auto screen = TakeScreen();
    if (screen == nullptr) return false;
    if (lastScreen_ == nullptr || !SamePixels(*screen, *lastScreen_)) {
      lastScreen_ = std::move(screen);
      changedAt_ = now;
      return false;
    }
    return now - changedAt_ >= kSettleMs;
  }
  static bool SamePixels(const velto::Canvas& a, const velto::Canvas& b) {
    if (a.Height() != b.Height() || a.Width() != b.Width()) return false;
    for (std::int32_t y = 0; y < a.Height(); ++y) {
      for (std::int32_t x = 0; x < a.Width(); ++x) {
        if (a.RawPixel(y, x) != b.RawPixel(y, x)) return false;
      }
    }
    return true;
  }
  void TakeMainScreen() {
    const auto screen = TakeScreen();
    if (screen == nullptr) throw std::runtime_error("no screen");
    studio_.places = MainScreenPlaces();
    studio_.views["main"] = WholeScreen(*screen);
    // The panel at full size, a little in from the left and high enough
    // that the captions cover only the empty Sound Frame below it.
    const Rect panel = studio_.places["control-panel"];
    studio_.views["panel"] = ScreenPart(*screen, panel.top - 200, panel.left - 8);
  }
  void Quit() {
    done = true;
    velto::ScriptAnswers({1});  // "Quitting ..." -> Quit without Save
    velto::IgnoreOutcome(velto::DoUserFunc(velto::MakeCode("YSQT")), "the run ends either way");
  }

  std::function<void(const Studio&)> write_;
  Studio studio_;
  Step step_ = Step::WaitForScreen;
  std::uint32_t since_ = 0;
  std::unique_ptr<velto::Canvas> lastScreen_;
  std::uint32_t lastLook_ = 0;
  std::uint32_t changedAt_ = 0;
  bool busy_ = false;
};

Photographer*& ThePhotographer() {
  static Photographer* photographer = nullptr;
  return photographer;
}

std::filesystem::path& TheSong() {
  static std::filesystem::path song;
  return song;
}

}  // namespace

std::string PhotographAndWrite(const std::filesystem::path& song, const std::function<void(const Studio&)>& write) {
  velto::InstallProgramSeams();
  TheSong() = song;
  // The last module to start writes the song the program then opens.
  velto::SetModuleHooks(velto::MakeCode("WLAB"), [](velto::FourCC phase) -> velto::Outcome {
    return velto::OutcomeOf(phase != velto::kPhaseHot || WriteSong(TheSong()));
  }, nullptr);
  Photographer photographer(write);
  ThePhotographer() = &photographer;
  velto::TheInputWatch().pumped = [] {
    if (ThePhotographer() != nullptr) ThePhotographer()->Look();
  };
  velto::ScriptAnswers({0, 0, 0});  // a notice about MIDI ports: its first answer
  char name[] = "velto";
  std::string argument = song.string();
  char* argv[] = {name, argument.data()};
  const int result = velto::WinMain(2, argv);
  ThePhotographer() = nullptr;
  velto::ResetInputWatch();
  if (!photographer.done) return "the program ended before its pictures were taken (" + std::to_string(result) + ")";
  return {};
}

}  // namespace lessonmaker
