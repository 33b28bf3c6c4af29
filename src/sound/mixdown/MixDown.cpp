#include "sound/mixdown/MixDown.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/ProgressBar.h"
#include "gui/events/LongJobInput.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "realtime/door/OfflineRender.h"
#include "realtime/door/SoundState.h"
#include "realtime/door/Transport.h"
#include "shell/UserFunctions.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/panel/TransportCommands.h"
#include "sound/mixdown/MixdownFile.h"
#include "sound/mixdown/MixdownRange.h"

namespace velto {
namespace {

constexpr char kMixdownInterpolationTexts[4][16] = {"Set by Patch", "None", "Linear", "Cubic Hermite"};
constexpr std::int32_t kCubicHermite = 2;
// Samples are gathered in memory and written in big pieces.
constexpr std::size_t kGatherBytes = std::size_t{4} << 20;

// The program-wide interpolation as it was, put back whatever happens.
class InterpolationKept {
 public:
  InterpolationKept() : saved_(GlobalInterpolationType()) {}
  ~InterpolationKept() { SetGlobalInterpolationType(saved_); }
  InterpolationKept(const InterpolationKept&) = delete;
  InterpolationKept& operator=(const InterpolationKept&) = delete;

 private:
  std::int32_t saved_;
};

// The composition's cycle switched off for as long as it lives.
class CycleOff {
 public:
  explicit CycleOff(Composition& composition) : composition_(composition), saved_(composition.cycle) {
    composition_.cycle = 0;
  }
  ~CycleOff() { composition_.cycle = saved_; }
  CycleOff(const CycleOff&) = delete;
  CycleOff& operator=(const CycleOff&) = delete;

 private:
  Composition& composition_;
  std::int8_t saved_;
};

const char* DialogTitle() {
  const char* title = CurrentUserFuncTitle(false);
  return title != nullptr && title[0] != '\0' && title[0] != '?' ? title : "Mixdown To File";
}

// The range and the interpolation from the dialog; false on Cancel.
bool AskRange(MixdownRange& range, std::int32_t& interpolation) {
  FramedUpdate dialog;
  dialog.placement = kPlaceAtMouse;
  InitPositionField(*AddUpdater(dialog), "From Position", &range.start, kSongPosition);
  InitPositionField(*AddUpdater(dialog), "To Position", &range.end, kEndPosition);
  InitIntListFieldWithNone(*AddUpdater(dialog), "Interpolation Type", &interpolation, kMixdownInterpolationTexts, 4, 16, 0);
  SetHelpKeyText(dialog, CurrentUserFuncTitle(true));
  RunFramedUpdate(dialog, -1, -1, DialogTitle());
  return dialog.resultByte == kFramedUpdateOk;
}

// The destination chosen and created; false when nothing is to be written.
bool CreateDestination(MixdownFile& file) {
  char path[256] = {};
  // Sound files go where the user keeps them: the sound files' chooser
  // opens where sounds were last taken or put.
  if (ChooseFileToSave(&TheSoundFileChooser(), "Mixdown Destination File", path, {MakeCode("AIF"), MakeCode("WAV")}) ==
      0) {
    return false;
  }
  MixdownFormat format = MixdownFormat::Wave;
  if (!MixdownFormatOfPath(path, format)) {
    format = Question({"AIFF", "WAVE"}, "Destination File Type ?") == 0 ? MixdownFormat::Aiff : MixdownFormat::Wave;
  }
  return Succeeded(file.Create(path, format));
}

class Gatherer {
 public:
  explicit Gatherer(MixdownFile& file) : file_(file), bytes_(kGatherBytes) {}
  // Frames that fit in memory and in the file now.
  std::int32_t Room(std::int32_t block) const {
    const auto memory = static_cast<std::uint32_t>((bytes_.size() - filled_) / 4);
    const std::uint32_t inFile = file_.FramesLeft() - static_cast<std::uint32_t>(filled_ / 4);
    return static_cast<std::int32_t>(std::min({memory, inFile, static_cast<std::uint32_t>(block)}));
  }
  std::uint8_t* End() { return bytes_.data() + filled_; }
  void Took(std::int32_t frames) { filled_ += static_cast<std::size_t>(frames) * 4; }
  // Written when less than a block's room is left (or `always`).
  bool Flush(std::int32_t block, bool always) {
    if (!always && bytes_.size() - filled_ >= static_cast<std::size_t>(block) * 4) return true;
    const Outcome written = file_.Append(bytes_.data(), static_cast<std::uint32_t>(filled_ / 4));
    filled_ = 0;
    if (Succeeded(written)) return true;
    UserError("Write error in %s%s", ShownFileName(file_.Name()).text, file_.FailureNote());
    return false;
  }

 private:
  MixdownFile& file_;
  std::vector<std::uint8_t> bytes_;
  std::size_t filled_ = 0;
};

}  // namespace

MixdownProgress ProgressBox() {
  MixdownProgress box;
  box.begin = [](Ticks from, Ticks to) { BeginProgress("MixDown", from, to, false); };
  box.goOn = [](Ticks position) { return UpdateProgress(position, nullptr) || !StopConfirmed("Stop Mixdown ?"); };
  box.end = [] { EndProgress(); };
  return box;
}

void RenderMixdown(MixdownFile& file, Composition& composition, const MixdownRange& range,
                   const MixdownProgress& progress) {
  const std::int32_t block = OfflineBlockLength();
  Gatherer gatherer(file);
  progress.begin(range.start, range.end);
  bool writing = true;
  bool whole = false;
  {
    const CycleOff cycle(composition);
    EngineLocateTo(range.start);
    IgnoreOutcome(EngineStartPlay(), "Failed only when playing already or without a composition");
    Ticks lastBeats = -1;
    for (;;) {
      const Ticks position = OfflineRenderPosition();
      const Ticks beats = (position - range.start) / kTicksPerBeat;
      if (beats > lastBeats) {
        lastBeats = beats;
        if (!progress.goOn(position)) break;
      }
      const std::int32_t room = gatherer.Room(block);
      if (room <= 0) {
        Message("MixDown stopped: the file holds as much as its format can count.");
        break;
      }
      const RenderedBlock rendered = RenderOfflineStereo16(room, range.end, gatherer.End(), file.SampleByteOrder());
      gatherer.Took(rendered.frames);
      writing = gatherer.Flush(block, false);
      whole = rendered.reachedEnd;
      if (!writing || whole) break;
    }
    EngineStopPlay();
  }
  EngineLocateTo(range.start);
  progress.end();
  // A render the program's end cut short is no file the user asked for: it
  // is dropped (MixdownFile's close), an older file of the name kept.
  if (!whole && ProgramAskedToEnd()) return;
  if (writing) gatherer.Flush(block, true);
  IgnoreOutcome(file.Finish(static_cast<std::uint32_t>(EngineSampleRate())), "a failed finish reported its error itself");
}


void MixDownToFile(char mode) {
  if (mode != kMixdownToFile) return;
  if (EngineAudioDisabled()) {
    Message("Technical Preferences : Audio is disabled.");
    return;
  }
  // As the Stop command does, without offering the auto-save: a recording
  // ends too, so the render can locate.
  if (EngineIsPlaying()) StopSequencer(false);
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  const InterpolationKept interpolationKept;
  bool selectedOnly = false;
  if (composition->type != kLoopComposition && HasSelectedParts(composition)) {
    Question_yn("Only mixdown selected parts ?");
    selectedOnly = AnswerKey() != kNoKey;
  }
  const UnselectedPartsMute mute(*composition, selectedOnly);
  MixdownRange range = ProposeMixdownRange(*composition, selectedOnly);
  std::int32_t interpolation = kCubicHermite;
  if (!AskRange(range, interpolation) || !IsRenderableRange(range)) return;
  SetGlobalInterpolationType(interpolation);
  const OfflineRenderHold hold;
  MixdownFile file;
  if (!CreateDestination(file)) return;
  RenderMixdown(file, *composition, range, ProgressBox());
}

void InstallMixDownAction() {
  SetUserFuncAction(kMixdownCode, [](FourCC) { MixDownToFile(kMixdownToFile); });
}

}  // namespace velto
