#pragma once
// What every caller does with an audio plug-in instance: initialise it,
// name, show, read and set its parameters, send it messages, process a
// block through it (with the tail logic that stops a silent effect) and keep
// its state in project files.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "plugins/base/EffectInstance.h"

namespace velto {

class FileObject;

// Sets the common part to its defaults, then runs the kind's init function.
// False when the init function failed: the instance must not be used.
bool InitEffectInstance(AudioPlugIn& instance, EffectInitFn init, FourCC code);

// The instance's name ("" before its kind's callbacks are set).
const char* EffectInstanceName(const AudioPlugIn& instance);

// "Wet/Dry", "Gain", "Balance", "Bypass" for 0 to 3; the effect's own names
// from 20; null for a number without a name.
const char* GetEffectParamName(const AudioPlugIn& instance, std::int32_t number);
// The value as text into `text` (at least kParamTextSize bytes), or into a
// shared buffer valid until the next call when `text` is null.
const char* GetEffectParamDisplay(const AudioPlugIn& instance, std::int32_t number, char* text);
float GetEffectParam(const AudioPlugIn& instance, std::int32_t number);
// Any thread: one aligned store, picked up at the next block.
void SetEffectParam(AudioPlugIn& instance, std::int32_t number, float value);
std::int32_t EffectParamCount(const AudioPlugIn& instance);

// APIN with INIT, EXIT or RSET; -1 when understood (or without a Message
// callback), else 0. GUI thread.
std::int32_t SendEffectMessage(AudioPlugIn& instance, FourCC kind, FourCC subKind);

// Render thread: processes `frames` frames of `in` into `out`, replacing.
// Non-zero when `out` holds the block; 0 leaves `out` untouched and the
// caller keeps `in` (a bypassed effect, or one whose tail has run out).
std::int32_t ProcessEffect(AudioPlugIn& instance, StripBuffers in, StripBuffers out, std::int32_t frames);

// The dry and wet gains of each side from wet/dry, gain and balance.
struct WetDryGains {
  float dryLeft;
  float dryRight;
  float wetLeft;
  float wetRight;
};
WetDryGains ComputeWetDryGains(const EffectInstance& instance);

// One frame of two channels.
struct StereoSample {
  float left;
  float right;
};

// One frame through the instance outside the engine (the engine stopped):
// the input counts as signal. False when the instance passed it through
// (bypassed, or no effect): `out` is then the input.
bool ProcessEffectFrame(AudioPlugIn& instance, StereoSample in, StereoSample& out);

// The state in a project file: the common parameters, the tail time and the
// effect's own state (or its parameters). -1 done, 0 at the first failure.
std::int32_t WriteEffectState(const AudioPlugIn& instance, FileObject& file);
std::int32_t ReadEffectState(AudioPlugIn& instance, FileObject& file, std::int32_t fileVersion);

}  // namespace velto
