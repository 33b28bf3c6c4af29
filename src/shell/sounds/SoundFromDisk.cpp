#include <cstring>

#include "controls/filechooser/FileChooser.h"
#include "files/audio/AudioFiles.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"
#include "kernel/base/Watchdog.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Transport.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

// Auditioning audio files in the target of a choice from disk.
inline constexpr std::int32_t kPreviewIdle = 0;
inline constexpr std::int32_t kPreviewThroughFile = 120;  // the file dialog's own preview plays
inline constexpr std::int32_t kPreviewInPatch = -1;       // a temporary patch plays in the target

struct TargetPreview {
  PlayerId* target = nullptr;
  PlayerId savedSound = NoPlayerId;
  Wave* wave = nullptr;
  Patch* patch = nullptr;
  std::int32_t state = kPreviewIdle;
  // The file dialog's usual preview, handed what is not auditioned in the target.
  FilePreview usual = nullptr;
};
TargetPreview Preview;

SoundChoiceSeams SoundChoiceStandIns() {
  return SoundChoiceSeams{.newPatchFromWaveFile = [](const char*) -> Patch* { return nullptr; }};
}

SoundChoiceSeams& Current() {
  static SoundChoiceSeams seams = SoundChoiceStandIns();
  return seams;
}

PlayerId PatchSound(const Patch* patch) { return MakePlayerId(kPatchKind, patch->word); }

void Usual(FourCC code, const char* path) {
  if (Preview.usual != nullptr) Preview.usual(code, path);
}

// Stops what plays; true when the stopped temporary patch came from `path`
// (the user clicked the same file again to stop it).
bool StopPreview(const char* path) {
  if (Preview.state == kPreviewThroughFile) {
    Usual(0, nullptr);
    Preview.state = kPreviewIdle;
    return false;
  }
  if (Preview.state != kPreviewInPatch) return false;
  if (Preview.target != nullptr) *Preview.target = Preview.savedSound;
  DeletePatch(Preview.patch, 0);
  const bool same = path != nullptr && StrEqual(path, Preview.wave->sourcePath, 0);
  DeleteWave(Preview.wave);
  Preview.patch = nullptr;
  Preview.wave = nullptr;
  Preview.state = kPreviewIdle;
  return same;
}

bool AuditionFromDisk() {
  return SoundPreviewMode == kPreviewInTarget || (SoundPreviewMode == kAutoPreview && EngineIsPlaying() &&
                                                  Preview.target != nullptr && *Preview.target != NoPlayerId);
}

// A temporary patch on the monitor output plays the file in the target;
// nothing when no audio output runs (a stopped device never asks for the
// sound).
void PlayInTarget(const char* path) {
  if (Preview.target == nullptr || !EngineOutputRunning()) return;
  Patch* patch = NewMonitorPatchFromFile(path);
  if (patch == nullptr) return;
  Preview.wave = patch->wave;
  Preview.patch = patch;
  Preview.savedSound = *Preview.target;
  *Preview.target = PatchSound(patch);
  Preview.state = kPreviewInPatch;
}

// The watchdog must not take the file dialog's wait for a hang.
void PauseWatchdog() {
  if (WatchdogClock.active.load() != 0) WatchdogClock.nesting.fetch_add(1);
}

void ResumeWatchdog() {
  if (WatchdogClock.active.load() == 0) return;
  if (WatchdogClock.nesting.fetch_sub(1) - 1 <= 0) {
    WatchdogClock.nesting.store(0);
    WatchdogClock.reference.store(TickCount());
  }
}

}  // namespace

Patch* NewMonitorPatchFromFile(const char* path) {
  Project* project = CurrentProject();
  if (project == nullptr || path == nullptr || !FileExists(path)) return nullptr;
  char name[256];
  NameOf(path, name, 15, 0);  // the file's name without folder and extension
  // Always a fresh copy: a wave the project plays is not touched.
  Wave* wave = LoadAudioFile(project, path, name, true);
  if (wave == nullptr) return nullptr;
  Patch* patch = NewPatch(project, false);
  if (patch == nullptr) {
    DeleteWave(wave);
    return nullptr;
  }
  patch->wave = wave;
  patch->output = static_cast<std::uint8_t>(AudioMonitorChannel);
  LinkPatch(project, patch);  // linked before a voice may start
  return patch;
}

SoundChoiceSeams& TheSoundChoiceSeams() { return Current(); }
void InstallSoundChoiceSeams(const SoundChoiceSeams& seams) { Current() = seams; }
void ResetSoundChoiceSeams() { Current() = SoundChoiceStandIns(); }

void PreviewFileInTarget(FourCC code, const char* path) {
  if (code == kPreviewSettings) {
    ChoosePreviewMode();
    return;
  }
  if (StopPreview(path)) return;
  if (code != kPreviewPlay || path == nullptr) return;
  if (AuditionFromDisk()) {
    PlayInTarget(path);
    return;
  }
  Usual(code, path);
  Preview.state = kPreviewThroughFile;
}

bool ChooseSoundFromDisk(PlayerId* sound) {
  PauseWatchdog();
  Preview.target = sound;
  Preview.usual = FilePreviewCallback;
  FilePreviewCallback = PreviewFileInTarget;
  char path[256] = {};
  const bool chosen = ChooseFileToLoad(&TheSoundFileChooser(), "Choose some wave ...", path,
                                       {MakeCode("AIF"), MakeCode("WAV"), MakeCode("MP3"), MakeCode("REX")}) != 0;
  StopPreview(nullptr);  // the target gets its own sound back first
  Patch* patch = chosen ? Current().newPatchFromWaveFile(path) : nullptr;
  if (patch != nullptr) *sound = PatchSound(patch);
  FilePreviewCallback = Preview.usual;
  Preview.target = nullptr;
  Preview.usual = nullptr;
  ResumeWatchdog();
  return patch != nullptr;
}

}  // namespace velto
