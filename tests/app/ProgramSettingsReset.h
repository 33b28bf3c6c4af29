#pragma once
// The whole program runs many times in one test program. A setting one run's
// file named stays in its variable when the next run's file lacks it (a
// real process starts from the defaults), so every run starts from them,
// and meets the sound windows' remembered choices (Record Audio's setup
// among them) as a fresh process does.
#include "model/base/ModelSettings.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/sampler/SamplerTables.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"
#include "editors/EditorsSettings.h"
#include "plugins/base/PlugInWindowSettings.h"
#include "sound/SoundSettings.h"
#include "sound/frame/SoundWindowState.h"
#include "wavelabo/WaveLaboSettings.h"

namespace velto::test {

inline void ResetProgramSettings() {
  ResetRealTimeSettings();
  ResetSamplerSettings();
  ResetAudioEngineSettings();
  ResetModelSettings();
  ResetAudioOutputSettings();
  ResetShellSettings();
  ResetArrangeSettings();
  ResetEditingSettings();
  ResetEditorsSettings();
  ResetPlugInSettings();
  ResetSoundSettings();
  ResetWaveLaboSettings();
  ForgetSoundWindowState();
}

}  // namespace velto::test
