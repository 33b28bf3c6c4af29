/*
 * Gives callers one way into a plug-in whatever its kind: the common parameters are answered here
 * from EffectCommon, and higher numbers go on to the kind's callbacks, which stay null until the
 * kind has set them. Block processing takes the same route but skips the effect when it is
 * bypassed or its tail has run out. Parameters and tail time may change while blocks are running,
 * so they go through LoadShared and StoreShared. Writing and reading state must walk the same
 * fields in the same order.
 */
#include "plugins/base/PlugInInstance.h"

#include <algorithm>
#include <cmath>

#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "sound/fields/SoundTexts.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"

namespace velto {
namespace {

constexpr const char* kCommonNames[] = {"Wet/Dry", "Gain", "Balance", "Bypass"};
// The tail times the FX Options can set; a file cannot ask for more.
constexpr std::int32_t kShortestTailMs = -1;
constexpr std::int32_t kLongestTailMs = 60000;

// A number that passes is used as an index into kCommonNames, so the range and that table must
// change together.
bool IsCommon(std::int32_t number) { return number >= 0 && number <= kBypassParam; }

const EffectCallbacks* CallbacksOf(const AudioPlugIn& instance) { return AsEffect(instance).common.callbacks; }

// Inputs whose samples are stale are zeroed before the effect reads them.
void ClearStaleInputs(StripBuffers in) {
  for (AudioBuffer* buffer : {in.left, in.right}) {
    if (buffer->state == kBufferSilent) ClearAudioBuffer(*buffer);
  }
}

std::int32_t Run(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) {
  ClearStaleInputs(in);
  // The callback's true becomes -1, "out holds the block"; false becomes 0, and the caller keeps
  // its input.
  return instance.common.callbacks->Process(instance, in, out, frames) ? -1 : 0;
}

std::int32_t Milliseconds(std::int64_t frames) {
  // Worked out in double and cut to whole milliseconds: 128 frames at 48000 Hz are 2.67 ms and
  // give 2.
  return static_cast<std::int32_t>(static_cast<double>(frames) * 1000.0 / EngineRate());
}

// A silent block counts towards the tail unless its output still rings
// after the tail time.
bool CountsTowardsTail(EffectInstance& instance, std::int32_t result, StripBuffers out, std::int32_t frames,
                       std::int32_t tailMs) {
  if (result == 0) return true;
  // Before the tail time is reached the output is not looked at, which spares the render thread a
  // scan; the block that would reach it gets scanned.
  if (Milliseconds(static_cast<std::int64_t>(instance.common.tailFrames) + frames) < tailMs) return true;
  ScanAudioBuffer(*out.left);
  ScanAudioBuffer(*out.right);
  return !IsAudible(*out.left) && !IsAudible(*out.right);
}

}  // namespace

// The defaults go in before init runs, so init may replace them. Callbacks start out null, and the
// other functions here check for that; a null init counts as a failure.
bool InitEffectInstance(AudioPlugIn& plugIn, EffectInitFn init, FourCC code) {
  EffectInstance& instance = AsEffect(plugIn);
  instance.tag = kPlugInCode;
  instance.next = nullptr;
  instance.previous = nullptr;
  instance.flags = 0;
  instance.owner = nullptr;
  instance.type = code;
  instance.common = EffectCommon{.wetDry = 1.0f,
                                 .gain = kUnityFader,
                                 .balance = 0.5f,
                                 .bypass = 0,
                                 .tailDone = 0,
                                 .tailFrames = 0,
                                 .tailMs = kDefaultTailMs,
                                 .init = init,
                                 .callbacks = nullptr};
  return init != nullptr && init(instance);
}

const char* EffectInstanceName(const AudioPlugIn& instance) {
  const EffectCallbacks* callbacks = AsEffect(instance).common.callbacks;
  return callbacks != nullptr ? callbacks->Name(AsEffect(instance)) : "";
}

const char* GetEffectParamName(const AudioPlugIn& instance, std::int32_t number) {
  if (IsCommon(number)) return kCommonNames[number];
  // The number is passed on as it came, without taking kOwnParam off, so a callback sees kOwnParam
  // for its first own parameter.
  const EffectCallbacks* callbacks = CallbacksOf(instance);
  return callbacks != nullptr ? callbacks->ParamName(AsEffect(instance), number) : nullptr;
}

const char* GetEffectParamDisplay(const AudioPlugIn& plugIn, std::int32_t number, char* text) {
  static char shared[kParamTextSize];
  if (text == nullptr) text = shared;
  if (number < 0) return text;
  const EffectInstance& instance = AsEffect(plugIn);
  switch (number) {
    case kWetDryParam:
      Format("%f %%", text, LoadShared(instance.common.wetDry) * 100.0f);
      break;
    case kGainParam:
      StrCopy(GainToText(FaderValueGain(LoadShared(instance.common.gain))).c_str(), text, kParamTextSize - 1);
      break;
    case kBalanceParam:
      StrCopy(PanToText(LoadShared(instance.common.balance)).c_str(), text, kParamTextSize - 1);
      break;
    case kBypassParam:
      Format("%s", text, LoadShared(instance.common.bypass) != 0 ? "ON" : "OFF");
      break;
    default:
      // Emptied first, so an instance without callbacks, or a callback that writes nothing, yields
      // an empty text rather than an older value.
      text[0] = '\0';
      if (instance.common.callbacks != nullptr) instance.common.callbacks->ParamDisplay(instance, number, text);
  }
  return text;
}

float GetEffectParam(const AudioPlugIn& plugIn, std::int32_t number) {
  const EffectInstance& instance = AsEffect(plugIn);
  switch (number) {
    case kWetDryParam: return LoadShared(instance.common.wetDry);
    case kGainParam: return LoadShared(instance.common.gain);
    case kBalanceParam: return LoadShared(instance.common.balance);
    case kBypassParam: return LoadShared(instance.common.bypass) != 0 ? 1.0f : 0.0f;
    default: break;
  }
  if (number < 0 || instance.common.callbacks == nullptr) return 0.0f;
  return instance.common.callbacks->GetParam(instance, number);
}

void SetEffectParam(AudioPlugIn& plugIn, std::int32_t number, float value) {
  // A value from a file (a stored state, a parameter event) may be no number:
  // it would reach the mix and the plug-in's own arithmetic.
  if (!std::isfinite(value)) return;
  EffectInstance& instance = AsEffect(plugIn);
  switch (number) {
    case kWetDryParam: StoreShared(instance.common.wetDry, value); return;
    case kGainParam: StoreShared(instance.common.gain, value); return;
    case kBalanceParam: StoreShared(instance.common.balance, value); return;
    // Bypass is a switch: 0.5 and above stores 0xFF, anything below stores 0. GetEffectParam turns
    // it back into exactly 1 or 0, so a value of 0.7 reads back as 1.
    case kBypassParam: StoreShared(instance.common.bypass, static_cast<std::uint8_t>(value >= 0.5f ? 0xFF : 0)); return;
    default: break;
  }
  if (number >= 0 && instance.common.callbacks != nullptr) instance.common.callbacks->SetParam(instance, number, value);
}

std::int32_t EffectParamCount(const AudioPlugIn& instance) {
  const EffectCallbacks* callbacks = CallbacksOf(instance);
  return callbacks != nullptr ? callbacks->ParamCount(AsEffect(instance)) : 0;
}

std::int32_t SendEffectMessage(AudioPlugIn& instance, FourCC kind, FourCC subKind) {
  const EffectCallbacks* callbacks = CallbacksOf(instance);
  if (callbacks == nullptr) return -1;
  return callbacks->Message(AsEffect(instance), kind, subKind) ? -1 : 0;
}

// Decides block by block whether the effect needs to run. Silent input still goes through it until
// the tail time has been counted in tailFrames; then tailDone lets later silent blocks return at
// once. With a tail of 100 ms and blocks of 128 frames at 48000 Hz, 37 blocks make 98 ms, so the
// 38th (101 ms) is scanned and, if quiet, sets tailDone; the 39th is skipped.
std::int32_t ProcessEffect(AudioPlugIn& plugIn, StripBuffers in, StripBuffers out, std::int32_t frames) {
  EffectInstance& instance = AsEffect(plugIn);
  EffectCommon& common = instance.common;
  if (LoadShared(common.bypass) != 0 || common.callbacks == nullptr) return 0;
  const std::int32_t tailMs = LoadShared(common.tailMs);
  // A negative tail time turns the tail logic off: the effect runs on silence too, and tailDone
  // keeps whatever it last held.
  if (tailMs < 0) return Run(instance, in, out, frames);
  if (IsAudible(*in.left) || IsAudible(*in.right)) {
    // Audible input starts the tail over, so a plug-in that was stopped runs again with this very
    // block.
    StoreShared(common.tailDone, std::uint8_t{0});
    common.tailFrames = 0;
    return Run(instance, in, out, frames);
  }
  if (common.tailDone != 0) return 0;
  const std::int32_t result = Run(instance, in, out, frames);
  if (CountsTowardsTail(instance, result, out, frames, tailMs)) {
    common.tailFrames += frames;
    if (Milliseconds(common.tailFrames) >= tailMs) StoreShared(common.tailDone, std::uint8_t{0xFF});
  } else {
    // Still ringing after the tail time: the next check comes a whole tail later.
    common.tailFrames = 0;
  }
  return result;
}

bool ProcessEffectFrame(AudioPlugIn& plugIn, StereoSample in, StereoSample& out) {
  float inputs[2] = {in.left, in.right};
  float outputs[2] = {0.0f, 0.0f};
  AudioBuffer buffers[4];
  for (int k = 0; k < 4; ++k) {
    buffers[k].borrowed = 1;
    buffers[k].frames = 1;
    buffers[k].capacity = 1;
    // The buffers point into the local arrays, so the result has to be copied to `out` before
    // returning.
    buffers[k].data = k < 2 ? &inputs[k] : &outputs[k - 2];
    buffers[k].state = k < 2 ? kBufferUnscannedSignal : kBufferSilent;
  }
  if (ProcessEffect(plugIn, {&buffers[0], &buffers[1]}, {&buffers[2], &buffers[3]}, 1) == 0) {
    // `in` is a copy, so a caller may pass the same sample as input and output.
    out = in;
    return false;
  }
  out = {outputs[0], outputs[1]};
  return true;
}

WetDryGains ComputeWetDryGains(const EffectInstance& instance) {
  const float wetDry = LoadShared(instance.common.wetDry);
  const float balance = LoadShared(instance.common.balance);
  const float fader = LoadShared(instance.common.gain);
  // The usual setting, all wet at unity in the centre, runs with every
  // block: its gains are known without the fader table.
  if (wetDry == 1.0f && balance == 0.5f && fader == kUnityFader) return {0.0f, 0.0f, 1.0f, 1.0f};
  const float gain = FaderValueGain(fader);
  const float dry = (1.0f - wetDry) * gain;
  // Balance turns down the far side of the wet signal and leaves the dry one centred. With wet/dry
  // 0.75, a fader gain of 1 and balance 0.25, dry is 0.25 on both sides, wet left 0.75 and wet
  // right 0.75 * (0.25 / 0.5) = 0.375.
  WetDryGains gains{dry, dry, wetDry * gain, wetDry * gain};
  if (balance < 0.5f) {
    gains.wetRight *= balance / 0.5f;
  } else if (balance > 0.5f) {
    gains.wetLeft *= (1.0f - balance) / 0.5f;
  }
  return gains;
}

// The order and widths written here are the file format: three floats, the bypass byte, the tail
// time as a long, then the effect's own part. ReadEffectState has to change with it.
std::int32_t WriteEffectState(const AudioPlugIn& plugIn, FileObject& file) {
  const EffectInstance& instance = AsEffect(plugIn);
  const EffectCommon& common = instance.common;
  bool ok = Succeeded(file.WriteFloat(LoadShared(common.wetDry))) &&
            Succeeded(file.WriteFloat(LoadShared(common.gain))) &&
            Succeeded(file.WriteFloat(LoadShared(common.balance))) &&
            Succeeded(file.WriteByte(LoadShared(common.bypass))) &&
            Succeeded(file.WriteLong(static_cast<std::uint32_t>(LoadShared(common.tailMs))));
  if (!ok) return 0;
  const EffectCallbacks* callbacks = common.callbacks;
  if (callbacks != nullptr && callbacks->HasOwnState()) return callbacks->WriteState(instance, file) ? -1 : 0;
  const std::int32_t count = EffectParamCount(plugIn);
  // No count is stored ahead of the values. The reader asks the plug-in for its count, so a
  // plug-in that reports another number of parameters would read a different stretch of the file.
  for (std::int32_t i = 0; i < count; ++i) {
    if (Failed(file.WriteFloat(GetEffectParam(plugIn, kOwnParam + i)))) return 0;
  }
  return -1;
}

std::int32_t ReadEffectState(AudioPlugIn& plugIn, FileObject& file, std::int32_t fileVersion) {
  EffectInstance& instance = AsEffect(plugIn);
  EffectCommon& common = instance.common;
  float wetDry = 0.0f;
  float gain = 0.0f;
  float balance = 0.0f;
  std::uint8_t bypass = 0;
  std::int32_t tailMs = 0;
  // The common part is read into locals first, so a file that ends within it leaves the instance
  // as it was. A failure further on does not undo what has been set by then.
  if (Failed(file.ReadFloat(wetDry)) || Failed(file.ReadFloat(gain)) || Failed(file.ReadFloat(balance)) ||
      Failed(file.ReadByte(bypass)) || Failed(file.ReadLong(tailMs))) {
    return 0;
  }
  StoreShared(common.wetDry, wetDry);
  StoreShared(common.gain, gain);
  StoreShared(common.balance, balance);
  StoreShared(common.bypass, bypass);
  // A tail time of -500 becomes -1, which means off, and 90000 becomes 60000.
  StoreShared(common.tailMs, std::clamp(tailMs, kShortestTailMs, kLongestTailMs));
  const EffectCallbacks* callbacks = common.callbacks;
  if (callbacks != nullptr && callbacks->HasOwnState()) return callbacks->ReadState(instance, file, fileVersion) ? -1 : 0;
  const std::int32_t count = EffectParamCount(plugIn);
  for (std::int32_t i = 0; i < count; ++i) {
    float value = 0.0f;
    if (Failed(file.ReadFloat(value))) return 0;
    // Going through SetEffectParam drops a value that is not finite: that parameter keeps its
    // present value and reading goes on with the next.
    SetEffectParam(plugIn, kOwnParam + i, value);
  }
  return -1;
}

}  // namespace velto
