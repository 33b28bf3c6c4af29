// Key Replacer: the notes of the current part's sequence take the keys the
// user holds on a MIDI instrument, live, until a key or a click ends it.
#include <array>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/KeyFunctions.h"
#include "editing/session/RedrawRequests.h"
#include "gui/events/EventQueue.h"
#include "gui/events/MidiRing.h"
#include "kernel/messages/Message.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/MainWindowParts.h"
#include "shell/commands/ShellCommands.h"

namespace velto {
namespace {

constexpr char kReplacerModeTexts[2][16] = {"Linear", "Corresponding"};

// The commands a FastKey may run while the user tries chords: they drive
// the sequencer and touch no part or sequence. Any other key ends the
// replacing first, so that no command can take the sequence away from
// under it.
constexpr std::array<FourCC, 14> kTransportCodes = {
    kPlayCode, kStopCode, kStopRewindCode, kTogglePlayStopCode, kTogglePlayStopRewindCode,
    kRewindCode, kForwardCode, kPositionAtCompositionStartCode, kPositionAtLeftLocatorCode, kPositionAtRightLocatorCode,
    kPositionAtWindowStartCode, kPositionAtCue1Code, kPositionAtCue2Code, kPositionAtCue3Code};

bool IsTransportKey() {
  FastKeyCombination combination;
  const FourCC* codes = FastKeyCodes();
  if (codes == nullptr || !KeyEventToFastKey(combination)) return false;
  const FourCC code = codes[SlotOfCombination(combination)];
  for (const FourCC transport : kTransportCodes) {
    if (code == transport) return true;
  }
  return false;
}

bool IsReplacerClick() {
  const std::uint32_t kind = CurrentEvent.subKind;
  return kind == kLeftClick || kind == kRightClick || kind == kLeftDoubleClick || kind == kRightDoubleClick;
}

void WaitForButtonsReleased() {
  do {
    PollMouse();
  } while (CurrentEvent.mouse.buttons != 0);
}

bool AskReplacerOptions() {
  KeyFunctionOptions& options = TheKeyFunctionOptions();
  FramedUpdate dialog;
  InitIntListField(*AddUpdater(dialog), "Mode", &options.replacerMode, kReplacerModeTexts, 2,
                   sizeof kReplacerModeTexts[0], 0);
  InitIntSwitchField(*AddUpdater(dialog), "Velocity", &options.replacerVelocity);
  return RunFunctionOptions(dialog);
}

// Reads the input until a key other than a transport key, a click or a
// request of the system ends it; every key added to the held ones
// re-assigns the notes.
void ReplaceWhilePlaying(Sequence* sequence, std::int32_t mode, bool velocity,
                         const std::vector<std::int32_t>& classes) {
  HeldKeys held;
  FlushMidiInput();
  StatusMessage("Play your MIDI instrument ...");
  for (;;) {
    WaitForEvent(true, true, true, true, true);
    if (CurrentEvent.kind == kSystem) {
      // A request to quit or sleep ends the replacing; the main loop answers it.
      UngetEvent();
      break;
    }
    if (CurrentEvent.kind == kKeyDown) {
      if (IsTransportKey()) {
        HandleGlobalKey();
        continue;
      }
      break;
    }
    if (CurrentEvent.kind == kMouse) {
      if (!IsReplacerClick()) continue;
      WaitForButtonsReleased();
      break;
    }
    if (CurrentEvent.kind != kMidi || CurrentEvent.subKind != static_cast<std::uint32_t>(kMidiNote)) continue;
    const MidiEventPart& midi = CurrentEvent.midi;
    if (held.Take(static_cast<std::uint8_t>(midi.status), static_cast<std::uint8_t>(midi.data1),
                  static_cast<std::uint8_t>(midi.data2))) {
      AssignHeldKeys(sequence, held, mode, velocity, classes);
    }
  }
  StatusMessage();
}

}  // namespace

bool HeldKeys::Take(std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
  const bool on = (status & 0xF0) == 0x90 && velocity > 0;
  for (auto k = keys_.begin(); k != keys_.end(); ++k) {
    if (k->key != key) continue;
    if (!on) keys_.erase(k);
    return false;  // a release, or a repeated press
  }
  if (!on || keys_.size() >= kMostHeldKeys) return false;
  keys_.push_back({key, velocity});
  return true;
}

std::vector<std::int32_t> KeyClasses(const Sequence* sequence, std::int32_t& distinct) {
  std::array<std::int32_t, 128> classOfKey;
  classOfKey.fill(-1);
  distinct = 0;
  std::vector<std::int32_t> classes;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (!IsTargetedNote(*e)) continue;
    std::int32_t& c = classOfKey[MidiWordByte(e->data, 1) & 0x7F];
    if (c < 0) c = distinct++;
    classes.push_back(c);
  }
  return classes;
}

void AssignHeldKeys(Sequence* sequence, const HeldKeys& held, std::int32_t mode, bool velocity,
                    const std::vector<std::int32_t>& classes) {
  const auto& keys = held.Keys();
  if (keys.empty()) return;
  std::size_t i = 0;
  InPlacePass(
      sequence, [](const Event& event) { return event.type == kNoteEvent; },
      [&](Event& event) {
        const bool byClass = mode == kReplaceCorresponding && i < classes.size();
        const auto which = static_cast<std::size_t>(byClass ? classes[i] : static_cast<std::int32_t>(i));
        const HeldKeys::Key& k = keys[which % keys.size()];
        SetMidiWordByte(event.data, 1, k.key);
        if (velocity) SetMidiWordByte(event.data, 2, k.velocity);
        ++i;
      },
      false);
}

void ReplaceKeys() {
  if (!AskReplacerOptions()) return;
  Part* part = CurrentPart();
  Project* project = CurrentProject();
  if (part == nullptr || part->sequence == nullptr || project == nullptr) return CommonMessage(kNoCurrentPart);
  Sequence* sequence = part->sequence;
  const KeyFunctionOptions& options = TheKeyFunctionOptions();
  std::vector<std::int32_t> classes;
  if (options.replacerMode == kReplaceCorresponding) {
    std::int32_t distinct = 0;
    classes = KeyClasses(sequence, distinct);
    BriefMessage("%i events targetted, %i different keys", static_cast<std::int32_t>(classes.size()), distinct);
  }
  TakeUndoSnapshot(project, sequence, false, FunctionUndoText());
  ReplaceWhilePlaying(sequence, options.replacerMode, options.replacerVelocity != 0, classes);
  // The keys changed in place; the list goes back to its order once.
  RestoreEventOrder(sequence);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

}  // namespace velto
