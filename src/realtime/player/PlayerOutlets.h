#pragma once
// What the player and its dispatcher send their sound through, in the
// folders above them: the MIDI port driver (midi/) and the sampler
// (sampler/). The player calls them as it plays; they call the player back
// (input to dispatch, due ring events), so the player reaches them only
// through this table. The realtime root fills it (PlayerOutlets.cpp there)
// with constants, so it is complete before anything runs and never changes.
#include <atomic>
#include <cstdint>

#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

namespace velto {

struct PlayerOutlets {
  // One short message out of an open port.
  void (*sendShortMidi)(std::int32_t port, std::uint32_t word);
  // A sysex message queued on a port (timer thread): its remaining-length
  // word, or null when the queue is full.
  const std::atomic<std::int32_t>* (*queueSysexOutput)(std::int32_t port, const std::uint8_t* bytes,
                                                       std::int32_t length);
  // The sysex queues moved on by one chunk each (when no timer does it).
  void (*pumpSysexOutput)();
  // Every sysex queue emptied (the user broke off a transfer).
  void (*emptySysexQueues)();
  // A note, controller or pitch bend to a patch of the sampler.
  void (*patchEvent)(EventSource source, PlayerId destination, std::int32_t type, std::uint32_t word);
  // GUI thread: every voice freed, the effects told to clear their tails.
  void (*resetAudioEngine)();
};

extern const PlayerOutlets kPlayerOutlets;

}  // namespace velto
