#pragma once
// Stand-ins for the parts of the engine that come later: the sampler
// voices, the audio mix and the audio devices. The tick, the player and the dispatcher
// call them through these function pointers. Each starts as a harmless
// stand-in (nothing is sent, no device runs); the program's wiring (src/app)
// installs the real functions, and tests set fakes and put the stand-ins
// back with ResetEngineSeams().
#include <atomic>
#include <cstdint>

#include "model/PlayerId.h"
#include "realtime/EventSource.h"

namespace velto {

struct AudioPlugIn;
struct Patch;

// Sampler voices, the audio mix and the plug-in host.
struct SoundSeams {
  // Starts a voice of the patch; returns the voice's index, or -1.
  std::int32_t (*startVoice)(EventSource source, Patch* patch, double ratio, double gain, std::int32_t extra);
  void (*releaseVoice)(EventSource source, std::int32_t voice);
  // A note from the GUI thread, played by the next render.
  void (*queueVoiceStart)(Patch* patch, std::uint32_t word);
  void (*stopPatchVoices)(Patch* patch);
  // SetEffectParam of a plug-in instance (value 0 to 1).
  void (*setEffectParam)(AudioPlugIn* instance, std::int32_t parameter, float value);
  void (*resetAudioEngine)();
  void (*lockAudioEngine)(bool on);
  // The time record handed to plug-ins, filled at every player step.
  void (*plugInTime)(std::int32_t songPosition);
};

// Audio devices and the render cycle.
struct AudioDeviceSeams {
  // Opens the output; sets the player's clock base from the engine rate.
  void (*openOutput)();
  void (*startOutput)();
  void (*stopOutput)();
  std::int32_t (*closeOutput)();
  double (*sampleRate)();
  std::uint32_t (*framesRendered)();       // since the output started
  std::uint32_t (*latencyFrames)();
  std::uint32_t (*samplePosition)();       // what the device plays now
  std::int32_t (*engineBlockFrames)();     // fixed by the audio module's COLD
};

// GUI services the error report needs.
struct RealTimeGuiSeams {
  bool (*modifierKeyHeld)();
  void (*showDocs)(const char* anchor);
  bool (*escapePressed)();   // polled while waiting for a sysex transmission
};

struct EngineSeams {
  SoundSeams sound;
  AudioDeviceSeams audio;
  RealTimeGuiSeams gui;
};

// The seams as now installed: read them, and tests may set single members.
EngineSeams& TheEngineSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallEngineSeams(const EngineSeams& seams);
// Puts the stand-ins back.
void ResetEngineSeams();

}  // namespace velto
