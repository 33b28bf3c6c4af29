// The player's outlets into the MIDI port driver and the sampler, filled
// here where every folder of the engine is known (player/PlayerOutlets.h).
#include "realtime/player/PlayerOutlets.h"

#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/sampler/Sampler.h"

namespace velto {

constinit const PlayerOutlets kPlayerOutlets{
    .sendShortMidi = SendShortMidi,
    .queueSysexOutput = QueueSysexOutput,
    .pumpSysexOutput = PumpSysexOutput,
    .emptySysexQueues = EmptySysexQueues,
    .patchEvent = PlayPatchEvent,
    .resetAudioEngine = ResetAudioEngine,
};

}  // namespace velto
