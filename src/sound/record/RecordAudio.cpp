/*
 * Runs a modal dialog that captures the audio input into memory and makes a named wave of it in
 * the current project. OpenRecordAudio opens the input, runs the dialog and closes the input
 * again. In between, each poll moves the meters and, while recording, carries captured samples
 * into the take. StartRecording fixes the longest length before capture begins; FinishRecording
 * drains the rest, asks for a name and builds the wave. The options and the confirmed setup
 * outlive the dialog in one static state, while the take belongs to the dialog.
 */
#include "sound/record/RecordAudio.h"

#include <algorithm>
#include <cstring>

#include "controls/text/Help.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/door/AudioInput.h"
#include "realtime/door/Meters.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"
#include "shell/ShellSettings.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctions.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "gui/screen/Frame.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

// The order matches dialog.buttons, and LayOut pairs the two by position with a row of four.
constexpr ButtonRowEntry kButtons[] = {{"Setup", kRecordSetupButton},
                                       {"Record", kRecordButton},
                                       {"Close", kRecordCloseButton},
                                       {"Help", kHelpButtonCode}};
constexpr std::int32_t kGap = 8;
// The progress bar counts in fixed steps, so its range need not change when the time span it
// stands for doubles.
constexpr std::int32_t kProgressRange = 10000;
// The take grows by this many seconds at a time, never all at once.
constexpr std::int32_t kGrowthSeconds = 10;
constexpr FourCC kRecordAudioModule = MakeCode("ADIO");
// The sample editor opens with the dialog, so the take is there to be
// worked on the moment it is named.
// Object memory left to the patch, the sequence and the name a take brings
// along, and to what the program makes while it records.
constexpr std::uint64_t kMemoryKeptFree = std::uint64_t{64} << 10;

// The most frames a take of `channels` may hold: the wave it becomes must
// fit in the free object memory, with the silence a negative time shift of
// `timeShift` puts before it, and a wave's size field counts bytes in 31
// bits.
std::int32_t TakeFrameLimit(std::int32_t channels, std::int32_t timeShift) {
  const std::uint64_t free = TheObjectMemory().FreeBytes();
  // The comparison comes first because the numbers are unsigned: subtracting more than is free
  // would wrap round to a huge room.
  const std::uint64_t room = free > kMemoryKeptFree + sizeof(Wave) ? free - kMemoryKeptFree - sizeof(Wave) : 0;
  const std::int64_t frameBytes = std::int64_t{channels} * 2;
  // In stereo a frame takes 4 bytes, so a room of 4,000,000 bytes holds 1,000,000 frames. A time
  // shift of -1000 lowers that to 999,000, while a positive shift costs nothing here. The channel
  // count divides, so it must not be 0; StartRecording checks it.
  const std::int64_t inMemory = static_cast<std::int64_t>(room / static_cast<std::uint64_t>(frameBytes)) -
                                std::max<std::int64_t>(-std::int64_t{timeShift}, 0);
  // Takes off the longest possible shift, whatever the present one is, so the byte count stays
  // within 31 bits even with silence added.
  const std::int64_t inSizeField = 0x7FFFFFFF / frameBytes - kLongestTimeShift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(inMemory, inSizeField), 0, INT32_MAX));
}

// What the command keeps for the run: the dialog while it runs, whether
// the input's setup was confirmed, the options.
struct RecordAudioState {
  RecordAudioDialog* running = nullptr;
  bool setupDone = false;
  RecordAudioOptions options;
};
// Built on first use and kept to the end of the program, which is how the options survive from one
// dialog to the next.
RecordAudioState& State() {
  static RecordAudioState state;
  return state;
}
RecordAudioDialog*& Running() { return State().running; }
bool& SetupDone() { return State().setupDone; }

std::int32_t TakeBytes(const RecordAudioDialog& dialog) {
  // The narrowing is covered by TakeFrameLimit, which keeps a take's bytes below 2^31.
  return static_cast<std::int32_t>(dialog.take.samples.size() * sizeof(std::int16_t));
}

void ShowProgress(RecordAudioDialog& dialog) {
  const RecordedTake& take = dialog.take;
  const std::int64_t span = RecordProgressSpan(take.Frames(), take.rate, dialog.frameLimit);
  const std::int64_t bytes = TakeBytes(dialog);
  // The product is formed in 64 bits, since frames times 10000 passes the 32-bit range from
  // 214,749 frames on, about 5 seconds at 44100 per second.
  SetProgressBar(dialog.progress, static_cast<std::int32_t>(std::int64_t{take.Frames()} * kProgressRange / span),
                 "Recorded %l Kbytes", static_cast<std::int32_t>(bytes / 1024));
}

// Drains what the input captured; false once the take is as long as it may be.
bool GatherTake(RecordAudioDialog& dialog) {
  RecordedTake& take = dialog.take;
  const std::int32_t room = dialog.frameLimit - take.Frames();
  if (room <= 0) return false;
  // Counted in samples, not frames: 10 seconds of stereo at 44100 are 882,000.
  const std::size_t step = static_cast<std::size_t>(take.rate) * kGrowthSeconds * static_cast<std::size_t>(take.channels);
  // More is reserved once less than half a step is left, which is 5 seconds of sound, so there is
  // normally space before the next samples arrive.
  if (take.samples.capacity() - take.samples.size() < step / 2) take.samples.reserve(take.samples.capacity() + step);
  TakeCapturedFrames(take.samples, room);
  return take.Frames() < dialog.frameLimit;
}

void LayOut(RecordAudioDialog& dialog) {
  // The fields edit the dialog's own position and options directly, so StartRecording finds the
  // current values without a step to collect them.
  InitPositionField(dialog.qField, "Q Position", &dialog.qPosition, kSongPosition);
  dialog.qField.maximum = kFarthestRecordStart;
  InitIntSwitchField(dialog.playField, "Play on Record", &dialog.options.playOnRecord);
  InitIntField(dialog.shiftField, "Time Shift (samples)", &dialog.options.timeShift, -kLongestTimeShift,
               kLongestTimeShift);
  InitIntSwitchField(dialog.normalizeField, "Auto Normalize", &dialog.options.autoNormalize);
  // The fields get their sizes here, before they are aligned and before their Bounds are used for
  // placing.
  for (Updater* u : {&dialog.qField, &dialog.playField, &dialog.shiftField, &dialog.normalizeField}) LayoutUpdater(*u);
  AlignUpdaters({&dialog.qField, &dialog.playField}, -1);
  AlignUpdaters({&dialog.shiftField, &dialog.normalizeField}, -1);
  std::int32_t y = 0;
  OpenIactor(dialog.qField, &dialog, y, 0);
  y += dialog.qField.Bounds().height;
  OpenIactor(dialog.playField, &dialog, y, 0);
  y += dialog.playField.Bounds().height + kGap;
  const std::int32_t width =
      std::max({std::int32_t{dialog.qField.Bounds().width}, std::int32_t{dialog.shiftField.Bounds().width}, std::int32_t{240}});
  SetupVuMeter(dialog.leftMeter, MakeCode("VULF"));
  SetupVuMeter(dialog.rightMeter, MakeCode("VURT"));
  const std::int32_t meterWidth = dialog.leftMeter.Bounds().width;
  // Shares the spare width into three equal gaps. With width 240 and meters 60 wide the gap is 40,
  // so they start at 40 and 140. It is never negative, however wide the meters.
  const std::int32_t spread = std::max(0, (width - 2 * meterWidth) / 3);
  OpenIactor(dialog.leftMeter, &dialog, y, spread);
  OpenIactor(dialog.rightMeter, &dialog, y, 2 * spread + meterWidth);
  y += dialog.leftMeter.Bounds().height + kGap;
  SetupProgressBar(dialog.progress, width, 0, kProgressRange, true);
  OpenIactor(dialog.progress, &dialog, y, 0);
  y += dialog.progress.Bounds().height + kGap;
  OpenIactor(dialog.shiftField, &dialog, y, 0);
  y += dialog.shiftField.Bounds().height;
  OpenIactor(dialog.normalizeField, &dialog, y, 0);
  y += dialog.normalizeField.Bounds().height;
  // The frame is told the extent of the contents before the button row is added to it.
  GrowFrameExtent(dialog, 0, 0, y, width);
  std::array<Iactor*, 4> row{};
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = &dialog.buttons[i];
  AddButtonRow(dialog, row, 1, kButtons);
}

// Gives the take up without asking for a name or making a wave.
void DropTake(RecordAudioDialog& dialog) {
  dialog.recording = false;
  dialog.take.samples = {};
  ResetProgressBar(dialog.progress);
}

// The input is closed while its setup runs and opened again afterwards, so that the changed
// settings apply and the meters have something to read.
void RunSetup() {
  CloseAudioInput();
  RunAudioInputSetup();
  OpenAudioInput();
}

bool IsFinishingKey() { return IsKey(kKeyReturn) != 0 || IsKey(kKeyEnter) != 0 || IsKey(kKeyEscape) != 0; }

}  // namespace

RecordAudioOptions& KeptRecordAudioOptions() { return State().options; }

RecordAudioDialog* RunningRecordAudio() { return Running(); }

std::int64_t RecordProgressSpan(std::int64_t frames, std::int64_t rate, std::int64_t room) {
  // The bar starts at one minute and doubles when the take reaches its end: at rate 44100 the span
  // is 2,646,000 frames, then 5,292,000. It stops at the room available. Both lower bounds of 1
  // keep ShowProgress from dividing by zero.
  std::int64_t span = std::max<std::int64_t>(rate * 60, 1);
  while (span <= frames && span < room) span *= 2;
  return std::max<std::int64_t>(std::min(span, room), 1);
}

// After this the next OpenRecordAudio runs the input's setup again and starts with default
// options.
void ResetRecordAudioSetup() {
  SetupDone() = false;
  KeptRecordAudioOptions() = {};
}

// Does nothing while a take is running or the input is not. Only mono and stereo are accepted.
void StartRecording(RecordAudioDialog& dialog) {
  if (dialog.recording || !AudioInputRuns()) return;
  const std::int32_t channels = AudioInputChannels();
  if (channels < 1 || channels > 2) return;
  const bool wasPlaying = EngineIsPlaying();
  // The transport is stopped before it is moved to the chosen start position.
  if (wasPlaying) EngineStopPlay();
  EngineLocateTo(dialog.qPosition);
  dialog.frameLimit = TakeFrameLimit(channels, dialog.options.timeShift);
  // A limit of 0 means not even one frame fits, so capture is not started.
  if (dialog.frameLimit <= 0) {
    ReportOutOfMemory();
    return;
  }
  dialog.take = RecordedTake{};
  dialog.take.channels = channels;
  dialog.take.rate = AudioInputRate();
  // Read back from the engine after the move, so the take is dated by where the song really
  // stands.
  dialog.startTick = EngineSongPosition();
  if (wasPlaying) Message("Press any key to start recording ...");
  // Capture starts before playback, so the beginning of what is played along with falls inside the
  // take. A failed start of playback does not end the recording.
  StartCapture();
  dialog.recording = true;
  if (dialog.options.playOnRecord != 0) IgnoreOutcome(EngineStartPlay(), "Failed only when playing already or without a composition");
}

void FinishRecording(RecordAudioDialog& dialog) {
  if (!dialog.recording) return;
  // Fetches what was captured since the last poll, which would otherwise be missing from the end.
  GatherTake(dialog);
  const bool playing = EngineIsPlaying();
  // Without playback the song position does not move with the take, so the end is set equal to the
  // start.
  const Ticks endTick = playing ? EngineSongPosition() : dialog.startTick;
  // Cleared before the name dialog opens: a poll arriving meanwhile then neither gathers more nor
  // finishes the take a second time.
  dialog.recording = false;
  ResetProgressBar(dialog.progress);
  const std::int32_t offset =
      TakeOffset(playing, AudioInputLatencyFrames(), AudioOutputLatencyFrames(), dialog.options.timeShift);
  // The take moves into a local, so the dialog is empty and ready for another recording on each
  // way out of here.
  RecordedTake take = std::move(dialog.take);
  dialog.take = RecordedTake{};
  char name[256] = {};
  if (AutoCreateNames != 0) RandomName(name, 15);
  // Leaving the name dialog without confirming discards the take, since it now exists only in this
  // function.
  if (!EditTextInDialog("New Recording", "Name", name, 15)) return;
  Project* project = CurrentProject();
  // The result is null both without a project and when the wave could not be made; the message
  // below covers the two.
  Wave* wave = project != nullptr ? MakeTakeWave(project, take, offset, name) : nullptr;
  if (wave == nullptr) {
    Message("No room for the take of %l frames", take.Frames());
    return;
  }
  const CompletedTake done = CompleteTake(project, wave, {dialog.startTick, endTick}, dialog.options.autoNormalize != 0);
  // Behind the dialog the sample editor takes no polls, so it would follow
  // the new edited patch only once the dialog closes: shown again, it shows
  // the take now.
  if (done.patch != nullptr) IgnoreOutcome(DoUserFunc(kWaveLaboCode), "it tells the user when the calls nest too deep");
}

void PollRecordAudio(RecordAudioDialog& dialog) {
  const StereoLevel level = ReadInputLevel();
  // Each meter shows one channel, so the same level is given for both of its values. This happens
  // before the recording test, so the meters also move while nothing is recorded.
  SetVuMeterLevels(dialog.leftMeter, level.left, level.left);
  SetVuMeterLevels(dialog.rightMeter, level.right, level.right);
  if (!dialog.recording) return;
  // A false result means the take has reached its limit. It is finished and kept, not dropped, and
  // the function returns at once because the dialog's take has then been moved away.
  if (!GatherTake(dialog)) {
    Message("There is no room for a longer take: recording ends here.");
    FinishRecording(dialog);
    return;
  }
  ShowProgress(dialog);
}

std::int32_t HandleRecordAudioEvent(Frame& frame) {
  // The cast holds because OpenRecordAudio installs this handler on a RecordAudioDialog and on no
  // other frame.
  auto& dialog = static_cast<RecordAudioDialog&>(frame);
  const InputEvent& e = CurrentEvent;
  // A forced exit cannot stop to ask for a name, so a running take is dropped and reported. The
  // event is passed on as not handled, so that the closing itself goes on.
  if (e.kind == kExit) {
    if (dialog.recording) {
      DropTake(dialog);
      ReportError(0, kRecordAudioModule, 3254);
    }
    return kNotHandled;
  }
  if (e.kind == kPoll) return PollRecordAudio(dialog), kHandled;
  if (HandleGlobalKey() != 0) return kHandled;
  if (IsButtonEvent(static_cast<std::int32_t>(kRecordSetupButton)) != 0) return RunSetup(), kHandled;
  // One button both starts and ends a take, depending on the recording flag.
  if (IsButtonEvent(static_cast<std::int32_t>(kRecordButton)) != 0) {
    if (dialog.recording) {
      FinishRecording(dialog);
    } else {
      StartRecording(dialog);
    }
    return kHandled;
  }
  // While recording, these keys and Close end the take and keep it, Escape included. The dialog
  // closes only when they are used again.
  if (IsFinishingKey() || IsButtonEvent(static_cast<std::int32_t>(kRecordCloseButton)) != 0) {
    if (dialog.recording) {
      FinishRecording(dialog);
    } else {
      CloseIactor(dialog);
    }
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) return ShowDocs("RecordingAudio"), kHandled;
  return kNotHandled;
}

void OpenRecordAudio() {
  if (EngineIsRecording()) {
    Message("Sorry, but you cannot record audio while recording something else");
    return;
  }
  // The setup is asked for until it has been confirmed once; cancelling it means no dialog opens
  // and the question returns next time.
  if (!SetupDone()) {
    if (!RunAudioInputSetup()) return;
    SetupDone() = true;
  }
  IgnoreOutcome(DoUserFunc(kWaveLaboCode), "the take goes on without the editor; it tells the user why");
  OpenAudioInput();
  RecordAudioDialog dialog;
  // The dialog works on a copy of the options, which is written back after the run.
  dialog.options = KeptRecordAudioOptions();
  // The song position is brought into the range that the position field accepts.
  dialog.qPosition = std::clamp<Ticks>(EngineSongPosition(), 0, kFarthestRecordStart);
  SetupFrame(dialog, "Record Audio", nullptr, -1, -1, HandleRecordAudioEvent);
  dialog.flags |= kTakesPoll;  // the meters and the take move at every poll
  LayOut(dialog);
  // Fitted after LayOut, when the contents have given the frame its extent.
  FitFrame(dialog, -1, -1);
  OpenIactor(dialog, nullptr, -1, -1);
  CentreFrame(dialog);
  // Points to a local object, so it must be cleared after the modal run and before this function
  // returns.
  Running() = &dialog;
  RunModal(dialog);
  Running() = nullptr;
  // The Close button has already closed the dialog on its path; this catches a run that ended in
  // another way.
  if (dialog.IsOpen()) CloseIactor(dialog);
  KeptRecordAudioOptions() = dialog.options;
  CloseAudioInput();
}

void InstallRecordAudioAction() {
  SetUserFuncAction(kRecordAudioCode, [](FourCC) { OpenRecordAudio(); });
}

}  // namespace velto
