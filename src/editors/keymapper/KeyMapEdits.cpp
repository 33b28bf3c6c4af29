// The key map's edits behind the Keyboard Mapping window: assigning and
// releasing sequences, ranges of keys, the map made anew, and a chord
// recorded from the MIDI input.
#include <algorithm>

#include "editing/session/EditSession.h"
#include "editors/keymapper/KeyboardMapper.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/MidiRing.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Format.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Holds.h"
#include "realtime/door/KeyMap.h"

namespace velto {

Part* MappedKeyPart(std::int32_t key) {
  Project* project = CurrentProject();
  return project != nullptr && key >= 0 && key < kKeyCount ? &project->keyMapParts[key] : nullptr;
}

Sequence* NewKeySequence(std::int32_t key) {
  char name[kFormatCapacity];
  KeyMapSequenceName(key, name);
  return NewSequence(CurrentProject(), name);
}

void AssignKeySequence(std::int32_t key, Sequence* sequence) {
  Part* part = MappedKeyPart(key);
  if (part == nullptr) return;
  Composition* keyMap = part->composition;
  if (keyMap == nullptr) return;
  EngineAssignKeySequence(part, sequence, keyMap->trackPlayers[key & 0x7F]);
  if (sequence == nullptr) return;
  // Linked first, so the key's own part counts among those that play it.
  // A sequence only keys play has no common player yet: its events' own.
  PlayerId common = FindCommonPartSettings(sequence).player;
  if (common == NoPlayerId) common = OwnPlayerId;
  const RealTimeHold hold;
  keyMap->trackPlayers[key & 0x7F] = common;
}

void ReleaseKey(std::int32_t key, bool deleteIt) {
  Part* part = MappedKeyPart(key);
  if (part == nullptr || part->sequence == nullptr) return;
  Sequence* sequence = part->sequence;
  AssignKeySequence(key, nullptr);
  if (deleteIt) DeleteSequence(sequence);
}

void AssignKeyRange(std::int32_t lowest, std::int32_t highest, std::uint8_t mode, Sequence* sequence,
                    std::int32_t first, std::int32_t step) {
  lowest = std::clamp(lowest, 0, 127);
  highest = std::clamp(highest, 0, 127);
  std::int32_t transpose = first;
  for (std::int32_t key = lowest; key <= highest; ++key, transpose += step) {
    Part* part = MappedKeyPart(key);
    if (part == nullptr) return;
    AssignKeySequence(key, sequence);
    EngineSetKeyMode(part, mode);
    SetPartTranspose(part, std::clamp(transpose, -127, 127));
  }
}

void InitializeKeyMap() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  for (std::int32_t key = 0; key < kKeyCount; ++key) AssignKeySequence(key, nullptr);
  const RealTimeHold hold;
  CreateKeyMapParts(project);
}

void AssignChord(KeyboardMapperWindow& window) {
  Project* project = CurrentProject();
  Part* part = MappedKeyPart(window.currentKey);
  if (project == nullptr || part == nullptr) return;
  if (part->sequence != nullptr) {
    ClearSequence(part->sequence);
  } else if (Sequence* sequence = NewKeySequence(window.currentKey)) {
    AssignKeySequence(window.currentKey, sequence);
  }
  EngineSetKeyMode(part, 'C');
  RedrawKeyMapper(window);
  Sequence* sequence = part->sequence;
  if (sequence == nullptr) return;
  // The input plays through the key's player while it is recorded; a key
  // playing each event's own player takes the first MIDI player's input.
  const PlayerId before = project->midiInputPlayer;
  const PlayerId keyPlayer = project->keyMap.trackPlayers[window.currentKey];
  project->midiInputPlayer = PlayerKindOf(keyPlayer) <= kSynthRackKind ? keyPlayer : MakePlayerId(kMidiPlayerKind, 0);
  FlushMidiInput();
  StatusMessage("Listening ...");
  std::int32_t held = 0;
  for (;;) {
    WaitForEvent(true, true, true, true, true);
    if (CurrentEvent.kind == kSystem) {
      UngetEvent();  // a request to quit or sleep: the main loop answers it
      break;
    }
    if (CurrentEvent.kind == kKeyDown) break;
    if (CurrentEvent.kind != kMidi || CurrentEvent.subKind != static_cast<std::uint32_t>(kMidiNote)) continue;
    const MidiEventPart& midi = CurrentEvent.midi;
    if ((midi.status & 0xF0) == 0x90 && midi.data2 > 0) {
      const std::uint32_t word = static_cast<std::uint32_t>(midi.raw[0]) |
                                 static_cast<std::uint32_t>(midi.raw[1]) << 8 |
                                 static_cast<std::uint32_t>(midi.raw[2]) << 16;
      const PlayerId player = MidiInputPlayer(true);
      if (Event* note = NewEventWith(kNoteEvent, player, 0, word, kEndless)) {
        const SequenceHold hold(sequence);
        InsertEvent(sequence, note, nullptr);
      }
      ++held;
    } else if (held > 0 && --held == 0) {
      break;
    }
  }
  project->midiInputPlayer = before;
  StatusMessage();
  RedrawKeyMapper(window);
}

}  // namespace velto
