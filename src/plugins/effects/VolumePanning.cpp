// Volume & Panning: a 2 x 2 gain matrix from two gains, two pannings, the
// instance's gain as master and its balance.
#include "plugins/effects/ParameterEffect.h"
#include "plugins/base/PlugInInstance.h"
#include "sound/fields/SoundTexts.h"
#include "realtime/mix/AudioMix.h"

namespace velto {
namespace {

// Mixes each stereo input frame into both outputs through a matrix of four gains, which Process
// computes afresh for every audible block from the effect's own parameters and the instance's
// shared gain and balance. Nothing is carried from one block to the next, so Reset has nothing to
// clear. The enumerators index params, so their order, the defaults and the display texts must
// change together.
enum VolumePanningParam { kLeftGain, kLeftPan, kRightGain, kRightPan };

struct VolumePanningData {
  // Both faders start at unity and the two pans at opposite ends of their range, in enumerator
  // order.
  float params[4] = {kUnityFader, 0.0f, kUnityFader, 1.0f};
};

class VolumePanning final : public ParameterEffect<VolumePanningData> {
 public:
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    // A number below kOwnParam gives a negative index, which matches no enumerator and ends in
    // Unknown.
    const std::int32_t i = number - kOwnParam;
    if (i == kLeftGain || i == kRightGain) {
      Format("%s", text, GainToText(FaderValueGain(Param(instance, i))).c_str());
    } else if (i == kLeftPan || i == kRightPan) {
      Format("%s", text, PanToText(Param(instance, i)).c_str());
    } else {
      Unknown(text);
    }
  }

  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    // One audible side is enough to go on, since each output draws on both inputs; with neither,
    // the outputs stay unwritten.
    if (!IsAudible(*in.left) && !IsAudible(*in.right)) return false;
    // Wet/Dry is not used: the instance's gain is the master, its balance the balance.
    const StripSettings settings{.leftVolume = Param(instance, kLeftGain),
                                 .leftPan = Param(instance, kLeftPan),
                                 .rightVolume = Param(instance, kRightGain),
                                 .rightPan = Param(instance, kRightPan),
                                 .mainVolume = LoadShared(instance.common.gain),
                                 .mainPan = LoadShared(instance.common.balance)};
    // Computed once per block, so a parameter moved meanwhile is heard from the next block on.
    const PanMatrix m = ComputePanMatrix(settings);
    const float* l = in.left->data;
    const float* r = in.right->data;
    float* outLeft = out.left->data;
    float* outRight = out.right->data;
    for (std::int32_t i = 0; i < frames; ++i) {
      // Both inputs are read before either output is written, so a frame still comes out right
      // when the output buffers are the input buffers.
      const float left = l[i];
      const float right = r[i];
      outLeft[i] = left * m.ll + right * m.rl;
      outRight[i] = left * m.lr + right * m.rr;
    }
    FinishOutputs(out, frames);
    return true;
  }

 protected:
  void Reset(EffectInstance&) const override {}
};

const VolumePanning kVolumePanning;

}  // namespace

EffectFamily VolumePanningFamily() { return PlainFamily<VolumePanningData, kVolumePanning, 0>(); }

}  // namespace velto
