#include "realtime/RealTimeModule.h"


#include "kernel/memory/RawMemory.h"
#include "model/objects/ModelSeams.h"
#include "platform/system/VirtualMemory.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/midi/MidiInput.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/recording/Recording.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/player/Transport.h"

namespace velto {
namespace {

constexpr FourCC kModulePhaseCold = MakeCode("COLD");
constexpr std::uint32_t kMidiInputEntries = 256;
constexpr std::uint32_t kSysexMessages = 128;
constexpr std::uint32_t kSysexMessageBytes = 256;
constexpr std::uint32_t kGuiMidiRecords = 384;
constexpr std::uint32_t kOutputRingEntries = 256;
constexpr std::uint32_t kScheduledEntries = 512;
constexpr std::uint32_t kPositionStamps = 4096;
constexpr std::uint32_t kSysexInputBuffers = 128;

// A zeroed array of `count` records from the arena (whose areas come
// zeroed), or null when it is full.
template <class T>
T* Carve(std::size_t count) {
  return static_cast<T*>(TheRawMemory().Reserve(count * sizeof(T)));
}

// A ring of `entries` usable records needs one slot more.
template <class T>
bool CarveRing(FixedRing<T>& ring, std::uint32_t entries) {
  T* storage = Carve<T>(entries + 1);
  if (storage == nullptr) return false;
  ring.Attach(storage, entries + 1);
  return true;
}

void PrepareClearedRun(void* first, void* end) {
  const auto bytes = static_cast<std::size_t>(static_cast<std::byte*>(end) - static_cast<std::byte*>(first));
  platform::PreparePagesForWriting(first, bytes);
}

bool CarveOutputRings(OutputRingSet& set, std::uint32_t extraEntries) {
  for (int i = 0; i < kOutputRingCount; ++i) {
    const bool extra = i == static_cast<int>(OutputRingKind::Extra);
    if (!CarveRing(set.rings[i], extra ? extraEntries : kOutputRingEntries)) return false;
  }
  return true;
}

bool CarveAreas() {
  auto* midiInput = Carve<MidiInputEntry>(kMidiInputEntries + 1);
  auto* sysexPointers = Carve<std::uint8_t*>(kSysexMessages);
  auto* guiMidi = Carve<MidiInputRecord>(kGuiMidiRecords + 1);
  auto* sysexBuffers = Carve<std::uint8_t>(kSysexMessages * kSysexMessageBytes);
  if (midiInput == nullptr || sysexPointers == nullptr || guiMidi == nullptr || sysexBuffers == nullptr) return false;
  AttachInputRings(midiInput, sysexPointers, sysexBuffers, guiMidi);

  const auto blockFrames = static_cast<std::uint32_t>(std::max(EngineBlockFrames(), 256));
  if (!CarveOutputRings(TimerClockRings(), kOutputRingEntries)) return false;
  if (!CarveOutputRings(AudioClockRings(), 4 * blockFrames)) return false;
  if (!CarveRing(ScheduledEventRing(), kScheduledEntries) || !CarveRing(PositionStampRing(), kPositionStamps)) {
    return false;
  }
  // What the warm start clears (the player's wheels, the MIDI player
  // records, the note-off pool) lies in one run, whose pages are asked for in
  // one call rather than faulted in one by one while the start clears them.
  auto* noteOffWheel = Carve<NoteOffNode*>(kWheelSlots);
  auto* wheelA = Carve<WheelNode*>(kWheelSlots);
  auto* wheelB = Carve<WheelNode*>(kWheelSlots);
  if (noteOffWheel == nullptr || wheelA == nullptr || wheelB == nullptr) return false;
  auto* players = Carve<MidiPlayer>(kMidiPlayerCount);
  if (players == nullptr) return false;
  AttachMidiPlayerTable(players);

  auto* noteOffNodes = Carve<NoteOffNode>(kNoteOffNodeCount);
  if (noteOffNodes != nullptr) PrepareClearedRun(noteOffWheel, noteOffNodes + kNoteOffNodeCount);
  auto* wheelNodes = Carve<WheelNode>(kWheelNodeCount);
  auto* guiRecords = Carve<Event*>(kRecordRingSize + 1);
  auto* audioRecords = Carve<AudioRecord>(kRecordRingSize + 1);
  if (noteOffNodes == nullptr || wheelNodes == nullptr || guiRecords == nullptr || audioRecords == nullptr) {
    return false;
  }
  AttachPlayerStorage(noteOffWheel, wheelA, wheelB, noteOffNodes, wheelNodes);
  AttachRecordRings(guiRecords, audioRecords);
  return true;
}

// ---- the engine's side of the object model's hooks

bool Playing() { return IsPlaying(); }
bool Recording() { return IsRecording(); }
void StopFromModel() { StopPlay(EventSource::User); }
void DropRecording() {
  RecordMode.store(kRecordOff);
  DrainRecordRings(EventSource::User);
  ResetRecordRings();
  FreeRecordedEvents();
}
void ResetAudio() { ResetAudioEngine(); }
void WaitSysex() { FlushSysexOutput(); }
void BlockMidiInput(bool raise) {
  if (raise) {
    MidiInputBlockCount.fetch_add(1);
  } else {
    std::int32_t count = MidiInputBlockCount.load();
    while (count > 0 && !MidiInputBlockCount.compare_exchange_weak(count, count - 1)) {
    }
  }
}
void LocateToZero() { PositionPlayer(0); }
void SetCycleFromLocators(Composition* composition) {
  SetCycle(composition, composition->leftLocator, composition->rightLocator);
}
void DispatchFromModel(int type, PlayerId player, std::uint32_t word, std::uint32_t second) {
  DispatchUserEvent(player, type, word, second);
}
void AllNotesOff(PlayerId player) { DispatchUserEvent(player, kControllerEvent, MidiWord(0xB0, 123, 0), 0); }
void HoldRender(bool on) {
  AudioDevice& output = AudioOutputDevice();
  output.LockDevice(on);
  if (on) output.WaitUntilRenderIdle();
}

// What RLTM's COLD pass carved lies in the raw memory: let go of all of it,
// so that nothing reads those areas once the memory is gone.
void ForgetOwnAreas() {
  AttachInputRings(nullptr, nullptr, nullptr, nullptr);
  // The player's wheels and node pools lay in the module's memory: a locate
  // after the exit finds no wheel to clear instead of freed memory.
  AttachPlayerStorage(nullptr, nullptr, nullptr, nullptr, nullptr);
  ThePlayer().freeNoteOffs = nullptr;
  ThePlayer().freeWheelNodes = nullptr;
  // The MIDI player records lay there too; the model's lookups find none.
  AttachMidiPlayerTable(nullptr);
  AttachRecordRings(nullptr, nullptr);
  for (OutputRingSet* set : {&TimerClockRings(), &AudioClockRings()}) {
    for (FixedRing<RingEvent>& ring : set->rings) ring.Attach(nullptr, 0);
  }
  ScheduledEventRing().Attach(nullptr, 0);
  PositionStampRing().Attach(nullptr, 0);
}

}  // namespace

std::size_t RealTimeAreaBytes(std::int32_t blockFrames) {
  const std::size_t rings = (kOutputRingCount * 2 - 1) * (kOutputRingEntries + 1) +
                            (4 * static_cast<std::size_t>(blockFrames) + 1) + (kOutputRingEntries + 1) +
                            (kScheduledEntries + 1);
  return (kMidiInputEntries + 1) * sizeof(MidiInputEntry) + kSysexMessages * sizeof(void*) +
         (kGuiMidiRecords + 1) * sizeof(MidiInputRecord) + kSysexMessages * kSysexMessageBytes +
         3 * kWheelSlots * sizeof(void*) + rings * sizeof(RingEvent) + (kPositionStamps + 1) * sizeof(PositionStamp) +
         kMidiPlayerCount * sizeof(MidiPlayer) + kNoteOffNodeCount * sizeof(NoteOffNode) +
         kWheelNodeCount * sizeof(WheelNode) + (kRecordRingSize + 1) * (sizeof(Event*) + sizeof(AudioRecord)) +
         32 * 8;  // alignment of the areas
}

Outcome InitRealTimeModule(FourCC phase) {
  if (phase == kModulePhaseCold) return OutcomeOf(CarveAreas());
  RemoveMidiInputHook();
  ResetPositionStamps();
  ResetMidiStateTables();
  ResetPlayer();
  ResetRecordStart();
  ClearMidiPlayers();
  Event* leftOver = nullptr;
  TakeRecordedEvents(EventSource::Timer, &leftOver);
  return Outcome::Done;
}

// The recording pools hold objects of the object memory, and the input rings
// live in the raw memory; both go when the program ends. The pools are handed
// back while the object memory is still there, with no refill after, and the
// rings are let go, so nothing reads them once their memory is gone.
void ExitRealTimeModule() {
  SetRealTimePoolsEnabled(false);
  ReleaseRealTimePools();
  ForgetOwnAreas();
}

void ForgetRealTimeAreas() {
  ForgetOwnAreas();
  AttachSysexInputBuffers(nullptr);
  ExitDeviceModule();
  ForgetAudioEngineBuffers();
}

Outcome InitHardModule(FourCC phase) {
  if (phase == kModulePhaseCold) {
    std::uint8_t* buffers = Carve<std::uint8_t>(kSysexInputBuffers * kSysexMessageBytes);
    AttachSysexInputBuffers(buffers);
    return OutcomeOf(buffers != nullptr);
  }
  MidiOutputPortCount = 0;
  for (int port = 0; port < 8; ++port) {
    if (MidiOutDevice[port] >= 0) MidiOutputPortCount = port + 1;
  }
  return Outcome::Done;
}

void ExitHardModule() {}

std::size_t AudioEngineAreaBytes(std::int32_t blockFrames) {
  return AudioEngineBufferBytes(blockFrames) + 2 * (kDeviceAreaBytes + 8);
}

// The devices take their area between the block size and the buffers, so
// that the arena is laid out as it always was.
Outcome InitAengModule(FourCC phase) {
  if (phase == kModulePhaseCold) {
    PrepareAudioEngine();
    if (!InitDeviceModule()) return Outcome::Failed;
    return OutcomeOf(CarveAudioEngineBuffers());
  }
  SetEngineRate(AudioOutSampleRate);
  return Outcome::Done;
}

void ExitAengModule() {
  ExitDeviceModule();
  ClearPeakMeters();
}

void RealTimeEngineForModel(ModelSeams& seams) {
  ModelRealTimeSeams& hooks = seams.realTime;
  hooks.isPlaying = Playing;
  hooks.isRecording = Recording;
  hooks.stopPlayback = StopFromModel;
  hooks.dropRecording = DropRecording;
  hooks.resetAudioEngine = ResetAudio;
  hooks.waitSysexOutput = WaitSysex;
  hooks.poolsEnabled = RealTimePoolsEnabled;
  hooks.setPoolsEnabled = SetRealTimePoolsEnabled;
  hooks.releasePools = ReleaseRealTimePools;
  hooks.poolCounts = RealTimePoolCounts;
  hooks.blockMidiInput = BlockMidiInput;
  hooks.locateToZero = LocateToZero;
  hooks.holdRealTime = HoldRealTime;
  hooks.holdPart = HoldPartPlay;
  hooks.holdSequence = HoldSequenceParts;
  hooks.schedulePart = SchedulePart;
  hooks.releaseKeyMapPart = [](Part* part) { AssignKeyMapSequence(part, nullptr, NoPlayerId); };
  hooks.unschedulePart = UnschedulePart;
  hooks.setCycle = SetCycleFromLocators;
  hooks.holdRender = HoldRender;
}

void RealTimeEngineForSoundObjects(SoundObjectSeams& seams) {
  SoundShellSeams& sound = seams.shell;
  sound.dispatchUserEvent = DispatchFromModel;
  sound.sendAllNotesOff = AllNotesOff;
  sound.holdPatch = HoldPatchPlay;
  sound.installMidiInputHook = InstallMidiInputHook;
  sound.startPlaying = [] { IgnoreOutcome(StartPlay(EventSource::User), "Failed only when playing already or without a composition"); };
}

}  // namespace velto
