/*
 * Answers the calls plug-ins make into the host and keeps the time record they read. Calls may
 * come from the render thread, so redraw and idle wishes only set atomic flags, which are
 * collected later. FillVstTimeInfo has to run before plug-ins ask for the time, because the
 * callback just hands out a pointer to the one shared record. While recording, parameter moves and
 * MIDI events from plug-ins are passed on as events, and RenderCallScope decides whether they
 * count as coming from the audio side or the user.
 */
#include "plugins/vst/VstHostCallback.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "plugins/vst/ParameterRecording.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/vst/VstBinding.h"
#include "plugins/vst/VstEffect.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/recording/Recording.h"

namespace velto {
namespace {

constexpr std::int32_t kHostVersion = 2;
constexpr std::int32_t kVendorVersion = 512;
constexpr std::int32_t kAutomationReadWrite = 4;
constexpr std::int32_t kEnglish = 1;
constexpr const char* kVendor = "The Velto Team";
constexpr const char* kProduct = "Velto";
// Vendor and product texts go into a buffer the interface sizes at 64 bytes.
constexpr int kHostTextMost = 63;
constexpr double kTicksPerQuarter = 960.0;
// Set on every fill that has a composition and a tempo; the transport bits are added case by case.
constexpr std::int32_t kAlwaysValid = vst::kVstNanosValid | vst::kVstPpqPosValid | vst::kVstTempoValid |
                                      vst::kVstBarsValid | vst::kVstCyclePosValid | vst::kVstTimeSigValid |
                                      vst::kVstSmpteValid;

// wasPlaying holds the transport state of the previous fill, from which the changed flag is worked
// out.
struct TimeState {
  vst::VstTimeInfo info{};
  bool wasPlaying = false;
};
// One record serves all plug-ins. They receive its address, so it has to stay in place for the
// whole run.
TimeState& Time() {
  static TimeState state;
  return state;
}

// What plug-ins asked of the GUI thread from wherever they called.
std::atomic<bool>& RedrawRequested() {
  static std::atomic<bool> requested{false};
  return requested;
}

// -1 until a parameter is touched. Atomic because plug-ins may report moves from another thread
// than the one reading it.
std::atomic<std::int32_t>& LastTouched() {
  static std::atomic<std::int32_t> parameter{-1};
  return parameter;
}

// One counter for each thread: above 0, this thread is inside a RenderCallScope. A count rather
// than a switch lets scopes nest.
thread_local int renderCalls = 0;

// CreatePlugInInstance puts the binding into the user field. It is null for a probe, so callers
// must test the result.
VstBinding* BindingOf(const vst::AEffect* effect) {
  return effect != nullptr ? static_cast<VstBinding*>(effect->user) : nullptr;
}

// The names are shorter than 64 characters, so the comparison includes the closing zero and a
// longer text that merely begins with one does not match.
bool HostCanDo(const char* text) {
  if (text == nullptr) return false;
  static constexpr const char* kCanDo[] = {"sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
                                           "receiveVstEvents", "receiveVstMidiEvent", "supplyIdle"};
  for (const char* answer : kCanDo) {
    if (std::strncmp(text, answer, 64) == 0) return true;
  }
  return false;
}

std::intptr_t CopyHostText(const char* text, void* pointer) {
  if (pointer == nullptr) return 0;
  StrCopy(text, static_cast<char*>(pointer), kHostTextMost);
  return 1;
}

// Rates other than 24 and 30 get code 1, which the interface defines as 25 frames per second.
std::int32_t SmpteRateCode(std::int32_t framesPerSecond) {
  if (framesPerSecond == 24) return 0;
  if (framesPerSecond == 30) return 3;
  return 1;
}

// The status's event type, or -1 for what is not recorded.
std::int32_t MidiEventType(std::uint8_t status) {
  if (status < 0x80 || status > 0xEF) return -1;
  // Note-offs and note-ons are both notes. The other types count up from the status: 0xB0 gives 11
  // - 9 = 2 and 0xE0 gives 14 - 9 = 5.
  return (status >> 4) - 8 == 0 ? kNoteEvent : (status >> 4) - 9;
}

EventSource CallingSide() { return renderCalls > 0 ? EventSource::Audio : EventSource::User; }

// A parameter moved in the open native editor: remembered as the last
// touched one and, while recording, recorded for the edited sound.
void RecordAutomation(const vst::AEffect* effect, std::int32_t index, float value) {
  AudioPlugIn* instance = PlugInEditorInstance();
  if (instance == nullptr || VstEffectOf(*instance) == nullptr) return;
  // Stored before the recording test, so the last touched parameter is known even when nothing is
  // recorded.
  LastTouched().store(index);
  VstBinding* binding = VstBindingOf(*instance);
  if (!IsRecording() || binding == nullptr) return;
  // Only the last move is remembered: parameter 5 at 0.5 sent twice gives one event, but 5, 6, 5
  // gives three. ResetAutomationMemory clears this when recording starts, so the first move is not
  // lost.
  if (binding->lastAutomatedParam.load() == index && binding->lastAutomatedValue.load() == value) return;
  const bool synth = effect != nullptr && (effect->flags & vst::effFlagsIsSynth) != 0;
  RecordEffectParameterMove(CallingSide(), PlugInEditorWindow().destination, synth, index, value);
  binding->lastAutomatedParam.store(index);
  binding->lastAutomatedValue.store(value);
}

}  // namespace

// Opcodes not listed are answered with 0, the interface's reply for a request the host does not
// support.
std::intptr_t VstHostCallback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* pointer, float option) {
  (void)value;
  switch (opcode) {
    case vst::audioMasterAutomate:
      RecordAutomation(effect, index, option);
      return 0;
    case vst::audioMasterVersion: return kHostVersion;
    case vst::audioMasterCurrentId: {
      AudioPlugIn* instance = PlugInEditorInstance();
      const vst::AEffect* edited = instance != nullptr ? VstEffectOf(*instance) : nullptr;
      return edited != nullptr ? edited->uniqueID : 0;
    }
    case vst::audioMasterIdle:
      // Only a flag is set, since drawing belongs to the GUI thread and this call may come from
      // elsewhere.
      RedrawRequested().store(true);
      return 0;
    case vst::audioMasterWantMidi: return 1;
    case vst::audioMasterGetTime: return reinterpret_cast<std::intptr_t>(&Time().info);
    case vst::audioMasterProcessEvents:
      if (IsRecording()) RecordPlugInEvents(static_cast<const vst::VstEvents*>(pointer));
      return 1;
    case vst::audioMasterTempoAt: {
      const Project* project = CurrentProject();
      // The project holds thousandths of a beat per minute and the interface wants
      // ten-thousandths: 120 BPM is 120000 here and 1200000 in the answer.
      return project != nullptr ? static_cast<std::intptr_t>(project->tempo) * 10 : 0;
    }
    case vst::audioMasterNeedIdle:
      // Read later when the project's instances are idled; a plug-in without a binding still gets
      // the answer 1.
      if (VstBinding* binding = BindingOf(effect)) binding->needsIdle.store(true);
      return 1;
    case vst::audioMasterGetSampleRate: return static_cast<std::intptr_t>(EngineRate());
    case vst::audioMasterGetBlockSize: return EngineBlockFrames();
    case vst::audioMasterGetOutputLatency: return static_cast<std::intptr_t>(AudioOutputDevice().latencyFrames.load(std::memory_order_relaxed));
    case vst::audioMasterGetAutomationState: return kAutomationReadWrite;
    case vst::audioMasterGetVendorString: return CopyHostText(kVendor, pointer);
    case vst::audioMasterGetProductString: return CopyHostText(kProduct, pointer);
    case vst::audioMasterGetVendorVersion: return kVendorVersion;
    case vst::audioMasterCanDo: return HostCanDo(static_cast<const char*>(pointer)) ? 1 : 0;
    case vst::audioMasterGetLanguage: return kEnglish;
    case vst::audioMasterUpdateDisplay:
      RedrawRequested().store(true);
      return 1;
    default: return 0;
  }
}

// Takes the position in ticks, 960 to a quarter note.
void FillVstTimeInfo(std::int32_t songPosition) {
  TimeState& state = Time();
  vst::VstTimeInfo& info = state.info;
  Project* project = CurrentProject();
  const Composition* composition = project != nullptr ? LoadCurrentComposition(*project) : nullptr;
  // The tempo is a divisor below, so 0 or less is treated like a missing project. Flags of 0 tell
  // plug-ins that none of the optional fields is valid.
  if (composition == nullptr || project->tempo <= 0) {
    info.samplePos = 0.0;
    info.sampleRate = 44100.0;
    info.flags = 0;
    return;
  }
  const double p = songPosition;
  const double t = project->tempo;
  const double rate = EngineRate();
  // The bracket is ticks per second: a tempo of 120000 gives 120000 * 960 / 60000 = 1920. Position
  // 960 is then half a second, or 24000 samples at 48000 Hz.
  info.samplePos = p / (t * kTicksPerQuarter / 60000.0) * rate;
  info.sampleRate = rate;
  info.nanoSeconds = static_cast<double>(ReadMicrosecondClock()) * 1000.0;
  info.ppqPos = p / kTicksPerQuarter;
  info.tempo = t / 1000.0;
  // At least one beat, so the remainder below never divides by zero. With four beats a bar has
  // 3840 ticks, and position 5000 gives 5000 - 1160 = 3840, a bar start of 4.0 quarters.
  const std::int64_t barTicks = std::max<std::int64_t>(1, composition->beatsPerBar) * 960;
  info.barStartPos = static_cast<double>(songPosition - songPosition % barTicks) / kTicksPerQuarter;
  info.cycleStartPos = static_cast<double>(composition->leftLocator) / kTicksPerQuarter;
  info.cycleEndPos = static_cast<double>(composition->rightLocator) / kTicksPerQuarter;
  info.timeSigNumerator = composition->beatsPerBar;
  info.timeSigDenominator = 4;
  info.smpteOffset = 0;
  info.smpteFrameRate = SmpteRateCode(project->smpteFrameRate);
  // Read once, so the playing flag, the changed flag and the remembered state agree even if
  // playback starts or stops meanwhile.
  const bool playing = IsPlaying();
  std::int32_t flags = kAlwaysValid;
  if (playing) flags |= vst::kVstTransportPlaying;
  if (composition->cycle != 0) flags |= vst::kVstTransportCycleActive;
  // Set for one fill only, as the next line stores the new state. A further fill before plug-ins
  // read the record would hide the change from them.
  if (playing != state.wasPlaying) flags |= vst::kVstTransportChanged;
  state.wasPlaying = playing;
  info.flags = flags;
}

const vst::VstTimeInfo& CurrentVstTimeInfo() { return Time().info; }

// Assigns into the existing record, so pointers already given to plug-ins stay valid.
void ResetVstTimeInfo() { Time() = TimeState{}; }

void RecordPlugInEvents(const vst::VstEvents* events) {
  if (events == nullptr || !IsRecording()) return;
  // An open editor window decides which player gets the events; otherwise they go where MIDI input
  // goes.
  const PlayerId destination =
      PlugInEditorWindow().open ? PlugInEditorWindow().destination : MidiInputPlayer(false);
  // Read once, so all events of one call carry the same tick.
  const std::int32_t time = PublishedPlayerPositions().tickCounter;
  // The count comes from the plug-in: a negative one becomes 0, and at most 4096 events are read.
  const std::int32_t count = std::clamp(events->numEvents, 0, 4096);
  for (std::int32_t i = 0; i < count; ++i) {
    const vst::VstEvent* event = events->events[i];
    if (event == nullptr || event->type != vst::kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
    std::uint8_t bytes[4];
    std::memcpy(bytes, midi->midiData, 4);
    const std::int32_t type = MidiEventType(bytes[0]);
    if (type < 0) continue;
    // The bytes 83 3C 40 become 93 3C 00 40. The release velocity must be moved to byte 3 before
    // byte 2 is cleared.
    if ((bytes[0] & 0xF0) == 0x80) {
      // A note-off is kept as a note-on of velocity 0 with its release velocity behind it.
      bytes[3] = bytes[2];
      bytes[2] = 0;
      bytes[0] = static_cast<std::uint8_t>(0x90 | (bytes[0] & 0x0F));
    }
    // Copies the four bytes in memory order, with the status first.
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    RecordEvent(CallingSide(), type, destination, time, word, 0);
  }
}

// Held around calls into plug-ins while rendering; whatever they report on that thread in between
// is recorded as EventSource::Audio.
RenderCallScope::RenderCallScope() { ++renderCalls; }
RenderCallScope::~RenderCallScope() { --renderCalls; }

// Reads and clears in one step, so a request arriving in between is not lost. Several requests
// since the last call give one true.
bool RunPlugInRequests() { return RedrawRequested().exchange(false); }

std::int32_t LastTouchedParameter() { return LastTouched().load(); }
void SetLastTouchedParameter(std::int32_t parameter) { LastTouched().store(parameter); }

}  // namespace velto
