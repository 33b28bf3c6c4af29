/*
 * Ties the engine's holds to object lifetime: each constructor takes a hold on the player, a
 * sequence, a patch or the output device, and the destructor gives the same one back, on early
 * returns too.
 */
#include "realtime/door/Holds.h"

#include "model/objects/Sequence.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/player/Player.h"
#include "realtime/sampler/Sampler.h"

namespace velto {

RealTimeHold::RealTimeHold() { HoldRealTime(true); }
RealTimeHold::~RealTimeHold() { HoldRealTime(false); }

SequenceHold::SequenceHold(Sequence* sequence) : sequence_(sequence) { HoldSequencePlay(sequence_, true); }
SequenceHold::~SequenceHold() { HoldSequencePlay(sequence_, false); }

PatchHold::PatchHold(Patch* patch) : patch_(patch) { HoldPatchPlay(patch_, true); }
PatchHold::~PatchHold() { HoldPatchPlay(patch_, false); }

RenderHold::RenderHold() {
  AudioDevice& device = AudioOutputDevice();
  // Lock before waiting: the other way round, a new render could begin between the wait and the
  // lock.
  device.LockDevice(true);
  device.WaitUntilRenderIdle();
}

RenderHold::~RenderHold() { AudioOutputDevice().LockDevice(false); }

}  // namespace velto
