#pragma once
// Record Audio: the audio input recorded into a new wave of the current
// project, optionally while the sequencer plays, which becomes a patch and,
// when the sequencer ran, a part that starts the take where recording
// began. A modal dialog with the start position, two input meters that
// move before and while recording, the take's progress, the time shift and
// the setup of the input.
#include <array>
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/ProgressBar.h"
#include "controls/widgets/SmallWidgets.h"
#include "gui/screen/Frame.h"
#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/UserFuncCodes.h"
#include "sound/record/RecordTake.h"

namespace velto {

inline constexpr FourCC kRecordSetupButton = MakeCode("STUP");
inline constexpr FourCC kRecordButton = MakeCode("RCRD");
inline constexpr FourCC kRecordCloseButton = (FourCC{'O'} << 8) | 'K';
inline constexpr std::int32_t kLongestTimeShift = 100000;
inline constexpr Ticks kFarthestRecordStart = 30720000;

// Kept for the run (not saved): copied in when the dialog opens and back
// when it closes.
struct RecordAudioOptions {
  std::int32_t playOnRecord = 0;
  std::int32_t autoNormalize = 0;
  std::int32_t timeShift = 0;  // frames
};
RecordAudioOptions& KeptRecordAudioOptions();

class RecordAudioDialog : public Frame {
 public:
  Updater qField, playField, shiftField, normalizeField;
  VuMeter leftMeter, rightMeter;
  ProgressBar progress;
  std::array<Button, 4> buttons;
  Ticks qPosition = 0;
  RecordAudioOptions options;
  bool recording = false;
  Ticks startTick = 0;
  RecordedTake take;
  // The most frames the take may hold, set when it starts: what the free
  // object memory takes as a wave (a wave's size field counts bytes in 31
  // bits). The progress bar spans a minute of the take, doubled as the take
  // grows, up to this room.
  std::int32_t frameLimit = 0;
};

// The command: the input's setup the first time in a run, the sample editor
// opened (it shows the take once named), the input opened and started, the
// dialog run, the input closed again.
void OpenRecordAudio();
// Binds the command to its user function ("Record Audio").
void InstallRecordAudioAction();
// The dialog while it runs (null otherwise): tests and the help look at it.
RecordAudioDialog* RunningRecordAudio();
// Forgets what this run kept: the confirmed setup and the dialog's options,
// so that a new run (a test's next start in the same process) begins at the
// defaults.
void ResetRecordAudioSetup();

// The frames the progress bar spans for a take of `frames` at `rate` with
// `room` frames to fill: a minute of the input at first, doubled each time
// the take reaches it, never more than the room, so the bar moves from the
// first second on and is full only when the room is.
std::int64_t RecordProgressSpan(std::int64_t frames, std::int64_t rate, std::int64_t room);

// The dialog's steps, each as its button or key does it.
void StartRecording(RecordAudioDialog& dialog);
void FinishRecording(RecordAudioDialog& dialog);
void PollRecordAudio(RecordAudioDialog& dialog);
std::int32_t HandleRecordAudioEvent(Frame& frame);

}  // namespace velto
