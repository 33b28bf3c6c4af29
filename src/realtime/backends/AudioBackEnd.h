#pragma once
// One audio system the devices run on: JACK (driver type 0), SDL (1) or
// ALSA (2). A device takes the back-end of its driver type once, when it
// opens, and goes through it until it closes; the set-up dialog asks the
// chosen type's back-end for its devices, its defaults and its page.
//
// Threads: every member is called on the GUI thread, Poll from the tick.
// The back-ends' own threads (JACK's process callback, SDL's audio thread)
// meet the engine only in the render cycle (AudioDevice.h).
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "realtime/backends/AudioDevice.h"

namespace velto {

struct AudioDeviceList;
struct AudioOutputSetup;

class AudioBackEnd {
 public:
  virtual ~AudioBackEnd() = default;

  // The device operations, for either direction: each moves the device's
  // state (OPEN, STRT, closed) and answers whether it did.
  virtual Outcome Open(AudioDevice& device) = 0;
  virtual Outcome Start(AudioDevice& device) = 0;
  virtual Outcome Stop(AudioDevice& device) = 0;
  virtual Outcome Close(AudioDevice& device) = 0;
  // The tick's turn with a started device: the refills of the back-ends the
  // timer feeds, and the silent drive of an output whose device vanished.
  virtual void Poll(AudioDevice& device) = 0;
  // Whether Poll has work at every period for the started device: while no
  // device's has, the timer may rest.
  virtual bool NeedsPolls(const AudioDevice& device) const {
    (void)device;
    return true;
  }

  // The devices of a direction; returns the count (0 when the system does
  // not answer).
  virtual std::int32_t ListDevices(DeviceDirection direction, AudioDeviceList& list) = 0;
  // The output settings' defaults (INIT) or the back-end's page (EDIT).
  virtual Outcome Setup(AudioOutputSetup& setup, FourCC mode) = 0;
  // The stereo outputs' names for the mixing desk.
  virtual std::vector<std::string> ChannelNames() const = 0;
};

// The back-end of a driver type; null for a type outside the three.
AudioBackEnd* AudioBackEndOf(std::int32_t driverType);
// Puts `backEnd` in the place of a driver type's own (tests hand the engine
// a back-end of their making); null puts the own one back.
void ReplaceAudioBackEnd(std::int32_t driverType, AudioBackEnd* backEnd);

// The three back-ends (each file keeps its system's state to itself).
AudioBackEnd& JackBackEnd();
AudioBackEnd& SdlBackEnd();
AudioBackEnd& AlsaBackEnd();

}  // namespace velto
