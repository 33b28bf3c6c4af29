// Easy Delay: a stereo delay of up to 44099 frames whose memory takes the
// input already scaled by the feedback, so each repeat is scaled again.
#include <algorithm>
#include <cstring>

#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"

namespace velto {
namespace {

// Ring length in frames, one second at 44100 Hz. The interleaved memory takes 88200 floats, about
// 350 KB in each instance.
constexpr std::int32_t kDelayFrames = 44100;

enum EasyDelayParam { kDelayTime, kFeedback };

struct EasyDelayData {
  float params[2] = {0.5f, 0.5f};
  float memory[kDelayFrames * 2] = {};  // interleaved left, right
  std::int32_t writePosition = 0;
};

class EasyDelay final : public ParameterEffect<EasyDelayData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    const std::int32_t i = number - kOwnParam;
    if (i == kDelayTime) {
      Format("%l ms", text, TruncateToInt(Param(instance, kDelayTime) * 1000.0f));
    } else if (i == kFeedback) {
      // Shows the factor as a share of 128: feedback 0.5 gives 50, and 1 gives 99, matching the
      // 127/128 that Process applies.
      Format("%l %%", text, TruncateToInt(Param(instance, kFeedback) * 127.0f / 1.28f + 0.5f));
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const WetDryGains gains = ComputeWetDryGains(instance);
    const std::int32_t delay = DelayFrames(Param(instance, kDelayTime), EffectSampleRate());
    // At most 127/128, so repeats always die away. At 0 nothing enters the memory, so even the
    // first echo is silent.
    const float scale = static_cast<float>(FeedbackStep(Param(instance, kFeedback))) / 128.0f;
    EasyDelayData& data = OwnData<EasyDelayData>(instance);
    // The write position may come from anywhere (a moved or old instance): keep it inside.
    std::int32_t write = std::clamp(data.writePosition, 0, kDelayFrames - 1);
    // The read position is derived anew for each block, so a changed delay time takes effect at
    // the next block. With write at 100 and a delay of 22050 it is -21950, wrapped to 22150; as
    // the delay is shorter than the ring, one addition is enough.
    std::int32_t read = write - delay;
    if (read < 0) read += kDelayFrames;
    const float* inLeft = in.left->data;
    const float* inRight = in.right->data;
    float* outLeft = out.left->data;
    float* outRight = out.right->data;
    for (std::int32_t i = 0; i < frames; ++i) {
      // Read before this frame's write below, and both inputs are taken before either output is
      // stored.
      const float delayedLeft = data.memory[2 * read];
      const float delayedRight = data.memory[2 * read + 1];
      if (++read == kDelayFrames) read = 0;
      const float left = inLeft[i];
      const float right = inRight[i];
      outLeft[i] = left * gains.dryLeft + delayedLeft * gains.wetLeft;
      outRight[i] = right * gains.dryRight + delayedRight * gains.wetRight;
      // An input of 1 with scale 0.5 comes back as 0.5, then 0.25, then 0.125.
      data.memory[2 * write] = (delayedLeft + left) * scale;
      data.memory[2 * write + 1] = (delayedRight + right) * scale;
      if (++write == kDelayFrames) write = 0;
    }
    data.writePosition = write;
    FinishOutputs(out, frames);
    return true;
  }

  // D = rate x time + 0.5 truncated, within 1 .. 44099.
  static std::int32_t DelayFrames(float time, float rate) {
    // A delay of 0 would put read on write and return what was stored a whole ring ago, hence the
    // minimum of 1. At 48000 Hz a time of 1 is cut to 44099 frames.
    return TruncateWithin(static_cast<double>(rate * time + 0.5f), 1, kDelayFrames - 1);
  }
  // F = feedback x 127 + 0.5 truncated, within 0 .. 127.
  static std::int32_t FeedbackStep(float feedback) {
    return TruncateWithin(feedback * 127.0f + 0.5f, 0, 127);
  }

 protected:
  // The write position may stay where it is, since every place in a silent ring is equal.
  void Reset(EffectInstance& instance) const override {
    EasyDelayData& data = OwnData<EasyDelayData>(instance);
    std::fill(std::begin(data.memory), std::end(data.memory), 0.0f);
  }
};

const EasyDelay kEasyDelay;

}  // namespace

EffectFamily EasyDelayFamily() { return PlainFamily<EasyDelayData, kEasyDelay, kDefaultTailMs>(); }

}  // namespace velto
