/*
 * Routes events to their targets and keeps track of what last went out on the MIDI ports.
 * DispatchEvent first takes the event types that act on the project, composition or desk, then
 * picks a handler by the destination's kind. The program handler dispatches again for each layer,
 * rack instrument events are queued according to the source that sent them, and short MIDI
 * messages end in SendMidiToPort, which also updates the last controller and program tables. Sysex
 * goes through TransmitSysex instead: a GUI call is posted to the timer's mailbox, and a call with
 * source Timer queues the bytes for output.
 */
#include "realtime/player/EventDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/messages/Message.h"
#include "model/sound/MixerValues.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Composition.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/sound/SoundValues.h"
#include "model/objects/XProgramList.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/core/Mailbox.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/PlayerOutlets.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {

// Zero until the driver is set up, so the port range tests here reject every port before then.
std::int32_t MidiOutputPortCount = 0;
std::atomic<std::uint8_t> LastMidiStatusSent{0};
std::atomic<std::int32_t> MidiOutputHold{0};

namespace {

constexpr int kSendFirst = 70;
constexpr int kSendCount = 8;

std::uint8_t Byte(std::uint32_t word, int index) { return MidiWordByte(word, index); }
// Both data bytes are cut to 7 bits, because a set top bit would make a receiver read them as a
// status byte. The status is passed on as given.
std::uint32_t Word(int status, int data1, int data2) {
  return MidiWord(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1 & 0x7F),
                  static_cast<std::uint8_t>(data2 & 0x7F));
}

// The switch sits in the second byte of data 1, leaving the low byte free for a track number:
// 0x0105 is on and 0x0005 is off.
bool IsOn(std::uintptr_t data1) { return (data1 & 0xFF00u) != 0; }

// ---- MIDI players

void SendNoteToPort(const MidiPlayer& player, std::uint32_t word, std::uint32_t releaseVelocity) {
  const int channel = player.outputChannel & 0x0F;
  const int key = Byte(word, 1);
  const int velocity = Byte(word, 2);
  std::uint32_t message = Word(0x90 | channel, key, velocity);
  // A note-on with velocity 0 already means a note-off in MIDI; RealNoteOff asks for the explicit
  // message, the only form that can carry the release velocity. On channel 2, key 60 with release
  // velocity 64 then goes out as 0x82 60 64 instead of 0x92 60 0.
  if (velocity == 0 && RealNoteOff != 0) message = Word(0x80 | channel, key, static_cast<int>(releaseVelocity));
  SendMidiToPort(player.outputPort, message);
}

void MidiPlayerHandler(EventSource source, PlayerId destination, std::int32_t type, std::uintptr_t data1,
                       std::uint32_t data3) {
  const MidiPlayer* player = MidiPlayerOf(destination);
  if (player == nullptr || player->outputPort < 0 || player->outputPort >= MidiOutputPortCount) return;
  // The player's channel replaces the one in the event's word for all message types built below.
  const int channel = player->outputChannel & 0x0F;
  const auto word = static_cast<std::uint32_t>(data1);
  switch (type) {
    case kNoteEvent:
      SendNoteToPort(*player, word, data3);
      return;
    case kPolyPressureEvent:
    case kControllerEvent:
    case kPitchBendEvent: {
      // Indexed by the event type itself, with the statuses at 1, 2 and 5, so the table must
      // change together with the numbers of the three types that share this case.
      static constexpr int kStatus[] = {0, 0xA0, 0xB0, 0, 0, 0xE0};
      SendMidiToPort(player->outputPort, Word(kStatus[type] | channel, Byte(word, 1), Byte(word, 2)));
      return;
    }
    case kProgramChangeEvent:
      SendMidiToPort(player->outputPort, Word(0xC0 | channel, Byte(word, 1), 0));
      return;
    case kAfterTouchEvent:
      SendMidiToPort(player->outputPort, Word(0xD0 | channel, Byte(word, 1), 0));
      return;
    case kXProgramEvent: {
      // One event word can grow into as many as three messages; they are sent in the order they
      // were built.
      std::uint32_t words[3];
      const int count = BuildXProgramMessages(word, channel, words);
      for (int i = 0; i < count; ++i) SendMidiToPort(player->outputPort, words[i]);
      return;
    }
    case kSysexEvent: {
      // This reads the full-width data1 and not `word`, because an address cut to 32 bits would be
      // useless on a 64-bit platform.
      const auto* sysex = reinterpret_cast<const SysexData*>(data1);
      if (sysex != nullptr) TransmitSysex(source, destination, sysex->Bytes(), sysex->byteCount);
      return;
    }
    default:
      // Other types are sent as they stand, with the status and channel of their own word.
      SendMidiToPort(player->outputPort, word);
  }
}

// ---- programs

bool IsSingleZone(const Program& program) { return program.zoneCount == 1 && program.splitMode == 0; }

void ProgramHandler(EventSource source, PlayerId destination, std::int32_t type, std::uint32_t word,
                    std::uint32_t data2) {
  const Program* program = ProgramOf(destination);
  if (program == nullptr) return;
  const bool isNote = type == kNoteEvent;
  const bool passedOn = type == kPolyPressureEvent || type == kControllerEvent || type == kAfterTouchEvent ||
                        type == kPitchBendEvent;
  // Notes pass through any program. The four other types pass only when one unsplit zone makes the
  // target clear, and the remaining types end here.
  if (!isNote && !(passedOn && IsSingleZone(*program))) return;
  std::array<PlayerId, kMaxProgramLayers> destinations{};
  std::array<int, kMaxProgramLayers> keys{};
  // Only notes and poly pressure hold a key in byte 1. For the others that byte is a controller
  // number or a value, so their layers are looked up for key 0.
  const int key = isNote || type == kPolyPressureEvent ? Byte(word, 1) & 0x7F : 0;
  const int layers = ProgramLayers(*program, key, destinations.data(), keys.data());
  for (int layer = 0; layer < layers; ++layer) {
    // Each layer starts from the incoming word, so a key set for one layer does not carry over to
    // the next.
    std::uint32_t layerWord = word;
    if (isNote) SetMidiWordByte(layerWord, 1, static_cast<std::uint8_t>(keys[layer]));
    // This recursion stays one level deep, because ProgramLayers never returns a destination that
    // is itself a program.
    DispatchEvent(source, destinations[layer], type, layerWord, data2);
  }
}

// ---- audio mixing desk

void MixerHandler(PlayerId destination, std::int32_t type, std::uint32_t word) {
  Project* project = CurrentProject();
  const int section = MixerSectionOf(destination);
  const int strip = MixerStripOf(destination);
  const int slot = MixerSlotOf(destination);
  // Section and strip are decoded from the destination and index the desk's arrays below, so they
  // are checked first.
  if (type != kControllerEvent || project == nullptr || section >= kMixerSectionCount || strip >= kMixerStripCount) {
    return;
  }
  const int number = Byte(word, 1);
  // Scales the 7-bit value to 0..1: 127 gives 1.0 and 64 gives about 0.504.
  const float value = static_cast<float>(Byte(word, 2) & 0x7F) / 127.0f;
  // A slot in this range addresses a plug-in, and the controller number is then its parameter
  // index. An empty slot ignores the event.
  if (slot < kMixerSlotCount) {
    if (AudioPlugIn* plugIn = MixerSlotPlugin(project, section, strip, slot)) {
      TheAudioPlugInSeams().setParameter(plugIn, number, value);
    }
    return;
  }
  if (slot != static_cast<int>(kMixerStripItself)) return;
  MixerStripPad& pad = project->mixer.pads[section][strip];
  switch (number) {
    case 7: StoreDeskValue(pad.mainVolume, value); return;
    case 10: StoreDeskValue(pad.mainPan, value); return;
    case 20: StoreDeskValue(pad.leftVolume, value); return;
    case 21: StoreDeskValue(pad.leftPan, value); return;
    case 22: StoreDeskValue(pad.rightVolume, value); return;
    case 23: StoreDeskValue(pad.rightPan, value); return;
    default:
      // Controllers 70 to 77 set sends 0 to 7, so 73 sets send 3.
      if (number >= kSendFirst && number < kSendFirst + kSendCount) {
        StoreDeskValue(project->mixer.sendVolume[section][strip][number - kSendFirst], value);
      }
  }
}

void PlayerMute(PlayerId destination, std::uintptr_t data1) {
  Project* project = CurrentProject();
  if (project == nullptr || PlayerKindOf(destination) != kMixerKind) return;
  const int section = MixerSectionOf(destination);
  const int strip = MixerStripOf(destination);
  if (section >= kMixerSectionCount || strip >= kMixerStripCount ||
      MixerSlotOf(destination) != static_cast<int>(kMixerStripItself)) {
    return;
  }
  // The mute is a count, not a flag, so that overlapping mutes each need their own release. It
  // stays within 0..127: a further mute at 127 is dropped, which keeps the 8-bit value from
  // wrapping, and a surplus release at 0 does nothing.
  std::int8_t& mute = project->mixer.muteSolo[section][strip][0];
  const std::int8_t count = LoadDeskValue(mute);
  if (IsOn(data1)) {
    if (count < 127) StoreDeskValue(mute, static_cast<std::int8_t>(count + 1));
  } else if (count > 0) {
    StoreDeskValue(mute, static_cast<std::int8_t>(count - 1));
  }
}

void TrackMute(std::uintptr_t data1) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  // Unlike the desk's mute this does not add up: any "on" passes 1 and any "off" passes 0.
  SetTrackMuteCount(composition, static_cast<int>(data1 & 127), IsOn(data1) ? 1 : 0);
}

// ---- Synth Rack instruments

void InstrumentHandler(EventSource source, PlayerId destination, std::int32_t type, std::uintptr_t data1,
                       std::uint32_t data2) {
  // Audio and timer each write to their own set of rings. The GUI writes to neither and posts the
  // event to the timer's mailbox instead.
  switch (source) {
    case EventSource::Audio:
      WriteOutputRing(AudioClockRings(), 0, destination, type, data1, data2, 0);
      return;
    case EventSource::Timer:
      WriteOutputRing(TimerClockRings(), 0, destination, type, data1, data2, 0);
      return;
    case EventSource::User:
      PostToMailbox(TimerMailbox(), PostInstrumentEventArguments{.time = 0,
                                                                 .destination = destination,
                                                                 .type = type,
                                                                 .data1 = data1,
                                                                 .data2 = data2});
      return;
    default:
      return;
  }
}

// Bytes of a GUI sysex message up to and including its closing status byte.
std::int32_t CountSysexBytes(const std::uint8_t* bytes) {
  // Starts at 1 because the opening byte is itself a status byte and would end the count at once.
  // F0 01 02 F7 stops at index 3 and returns 4. The buffer must hold a closing status byte or be
  // kMaxCountedSysex bytes long.
  for (std::int32_t i = 1; i < kMaxCountedSysex; ++i) {
    if (bytes[i] >= 0x80) return i + 1;
  }
  return kMaxCountedSysex;
}

void SetChannelDefaults(int port, int channel) {
  SetLastControllerValue(port, channel, 7, 127);
  SetLastControllerValue(port, channel, 10, 64);
  SetLastControllerValue(port, channel, 11, 127);
}

void ResetChannelControllers(int port, int channel) {
  // The zeros go in first; the other way round they would wipe the defaults for controllers 7, 10
  // and 11.
  for (int controller = 0; controller < 128; ++controller) SetLastControllerValue(port, channel, controller, 0);
  SetChannelDefaults(port, channel);
}

}  // namespace

int ProgramLayers(const Program& program, int key, PlayerId* destinations, int* keys) {
  // Room for every record a layout read from outside may name.
  std::array<PlayerId, kZoneRecordCount> allDestinations{};
  std::array<int, kZoneRecordCount> allKeys{};
  // The lookup's count is limited to the arrays' size before it is used as a loop bound.
  const int found = std::clamp(ProgramLayersForKey(&program, key, allDestinations.data(), allKeys.data()), 0,
                               kZoneRecordCount);
  int layers = 0;
  for (int i = 0; i < found && layers < kMaxProgramLayers; ++i) {
    const std::uint32_t kind = PlayerKindOf(allDestinations[i]);
    // Skipped layers take none of the kMaxProgramLayers places: with ten found and two of them
    // programs, eight are still returned.
    if (allDestinations[i] == NoPlayerId || kind == kProgramKind || kind == kSpecialKind) continue;
    destinations[layers] = allDestinations[i];
    keys[layers] = std::clamp(allKeys[i], 0, 127);
    ++layers;
  }
  return layers;
}

void ResetMidiStateTables() {
  ClearMidiStateTables();
  // Covers every port the tables have room for, not just those the driver opened.
  for (int port = 0; port < kOutputPortCount; ++port) {
    for (int channel = 0; channel < 16; ++channel) SetChannelDefaults(port, channel);
  }
}

void DispatchEvent(EventSource source, PlayerId destination, std::int32_t type, std::uintptr_t data1,
                   std::uint32_t data2, std::uint32_t data3) {
  // These types are settled before the destination's kind is looked at; tempo and track mute
  // ignore the destination altogether.
  switch (type) {
    case kTempoEvent:
      // Going through 32 unsigned bits drops any upper half and keeps the value positive:
      // 0xFFFFFFFF becomes 4294967295, not -1.
      SetProjectTempo(static_cast<std::int64_t>(static_cast<std::uint32_t>(data1)));
      return;
    case kTrackMuteEvent:
      TrackMute(data1);
      return;
    case kPlayerMuteEvent:
      PlayerMute(destination, data1);
      return;
    default:
      break;
  }
  // Handlers that need only a MIDI word get this short form; MIDI players and rack instruments get
  // data1 whole.
  const auto word = static_cast<std::uint32_t>(data1);
  switch (PlayerKindOf(destination)) {
    case kMidiPlayerKind: MidiPlayerHandler(source, destination, type, data1, data3); return;
    case kPatchKind: kPlayerOutlets.patchEvent(source, destination, type, word); return;
    case kProgramKind: ProgramHandler(source, destination, type, word, data2); return;
    case kMixerKind: MixerHandler(destination, type, word); return;
    case kSynthRackKind: InstrumentHandler(source, destination, type, data1, data2); return;
    default: return;
  }
}

void DispatchUserEvent(PlayerId destination, std::int32_t type, std::uintptr_t data1, std::uint32_t data2) {
  DispatchEvent(EventSource::User, destination, type, data1, data2);
}

std::uintptr_t EventData1(const Event& event) {
  if (event.type == kSysexEvent) return reinterpret_cast<std::uintptr_t>(event.sysex);
  return event.data;
}

void SendEventNow(const Event* event, PlayerId destination, int keyOffset, int velocityOffset) {
  if (event == nullptr) return;
  if (destination == OwnPlayerId) destination = event->player;
  std::uintptr_t data1 = EventData1(*event);
  // The offsets apply to notes alone, since in other types the same bytes hold no key or velocity.
  if (event->type == kNoteEvent) data1 = ApplyKeyVelocityOffsets(event->data, keyOffset, velocityOffset);
  DispatchEvent(EventSource::User, destination, event->type, data1, event->length);
}

// Only the low byte of the entry's type selects the event type; higher bits are masked off.
void SendRingEvent(const RingEvent& entry, EventSource source) {
  DispatchEvent(source, entry.destination, entry.type & 0xFF, entry.data1, entry.data2, entry.data3);
}

void SendMidiToPlayer(PlayerId id, std::uint32_t word) {
  const MidiPlayer* player = MidiPlayerOf(id);
  if (player == nullptr) return;
  const std::uint8_t status = Byte(word, 0);
  // Messages from 0xF0 up have no channel and stay as they are. For the rest the player's channel
  // replaces the low four bits: 0x95 for a player on channel 2 becomes 0x92.
  if (status < 0xF0) SetMidiWordByte(word, 0, static_cast<std::uint8_t>((status & 0xF0) | (player->outputChannel & 0x0F)));
  SendMidiToPort(player->outputPort, word);
}

void SendMidiToPort(std::int32_t port, std::uint32_t word) {
  // While the hold is above 0 messages are dropped, not kept for later. The tables below are
  // skipped too, so they go on describing what was really sent.
  if (port < 0 || port >= MidiOutputPortCount || MidiOutputHold.load(std::memory_order_relaxed) > 0) return;
  kPlayerOutlets.sendShortMidi(port, word);
  const std::uint8_t status = Byte(word, 0);
  const int channel = status & 0x0F;
  if ((status & 0xF0) == 0xB0) {
    // Controller 121 resets all controllers at the receiver, so the table is reset the same way
    // instead of storing a value for 121.
    if (Byte(word, 1) == 121) {
      ResetChannelControllers(port, channel);
    } else {
      SetLastControllerValue(port, channel, Byte(word, 1), Byte(word, 2));
    }
  } else if ((status & 0xF0) == 0xC0) {
    SetLastProgram(port, channel, Byte(word, 1));
  }
  // The channel is removed from channel messages, so 0x93 is stored as 0x90, while 0xF8 stays
  // whole.
  LastMidiStatusSent.store(static_cast<std::uint8_t>(status < 0xF0 ? status & 0xF0 : status),
                           std::memory_order_relaxed);
}

void ResetAllPorts() {
  // Sending through SendMidiToPort also resets the controller tables; while MidiOutputHold is
  // raised nothing is sent or reset.
  for (std::int32_t port = 0; port < MidiOutputPortCount; ++port) {
    for (int channel = 0; channel < 16; ++channel) {
      SendMidiToPort(port, Word(0xB0 | channel, 123, 0));
      SendMidiToPort(port, Word(0xB0 | channel, 121, 0));
    }
  }
}

const std::atomic<std::int32_t>* TransmitSysex(EventSource source, PlayerId id, const std::uint8_t* bytes,
                                               std::int32_t length) {
  const MidiPlayer* player = MidiPlayerOf(id);
  if (player == nullptr || player->outputPort < 0 || player->outputPort >= MidiOutputPortCount ||
      bytes == nullptr) {
    return nullptr;
  }
  switch (source) {
    case EventSource::User: {
      // Counted before posting, because the timer's branch refuses a length of 0 or less. The post
      // carries only the pointer, so the bytes must stay valid until the timer side has taken
      // them.
      if (length <= 0) length = CountSysexBytes(bytes);
      const MailboxWord result =
          PostToMailbox(TimerMailbox(), TransmitSysexArguments{.player = id, .bytes = bytes, .length = length});
      // The mailbox answers with a plain word, here the counter's address; zero turns into null,
      // which SendSysexAndWait reads as not sent.
      return reinterpret_cast<const std::atomic<std::int32_t>*>(result);
    }
    case EventSource::Timer: {
      if (length <= 0) return nullptr;
      const auto* remaining = kPlayerOutlets.queueSysexOutput(player->outputPort, bytes, length);
      // Sysex does not pass through SendMidiToPort, so the status is recorded here, when the
      // message is queued.
      LastMidiStatusSent.store(0xF0, std::memory_order_relaxed);
      return remaining;
    }
    default:
      // Any other source, such as the audio side, may not send sysex: the attempt is counted and
      // nothing is queued.
      CountRealTimeError(kSysexSourceError);
      return nullptr;
  }
}

bool SendSysexAndWait(PlayerId player, const std::uint8_t* bytes, std::int32_t length) {
  const std::atomic<std::int32_t>* remaining = TransmitSysex(EventSource::User, player, bytes, length);
  if (remaining == nullptr) return false;
  // Polls without sleeping until the counter reaches 0 or Esc is pressed.
  while (remaining->load(std::memory_order_acquire) > 0) {
    if (TheEngineSeams().gui.escapePressed()) {
      kPlayerOutlets.emptySysexQueues();
      BriefMessage("Send Sysex aborted ...");
      return false;
    }
    // Without a running timer nobody else moves the queue on.
    if (!TimerMailbox().serverRunning.load(std::memory_order_acquire)) kPlayerOutlets.pumpSysexOutput();
  }
  return true;
}

int BuildXProgramMessages(std::uint32_t data, int channel, std::uint32_t words[3]) {
  return MakeXProgramMessages(Byte(data, 0), Byte(data, 1), Byte(data, 2), Byte(data, 3), channel, &words[0],
                              &words[1], &words[2]);
}

}  // namespace velto
