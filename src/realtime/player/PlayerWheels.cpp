// The two timing wheels of the player: pending note-offs, and parts filed
// by the time of their next event. A wheel has one slot per tick for 1536
// ticks; whatever lies further ahead waits in the last reachable slot and is
// filed again when its slot comes round.
#include <algorithm>

#include "realtime/player/EventDispatch.h"
#include "realtime/player/PlayerInternal.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {

using namespace player_detail;

namespace {

constexpr std::int32_t kDelayMask = 0x7FFFFFF;  // 27 bits: a negative delay waits the longest

// The slot `delay` ticks after `current`, at most 1535 ahead.
std::int32_t SlotAfter(std::int32_t current, std::int64_t delay) {
  const std::int32_t ahead = std::min<std::int32_t>(static_cast<std::int32_t>(delay & kDelayMask), kWheelSlots - 1);
  return (current + ahead) % kWheelSlots;
}

void FileNoteOff(SequencerPlayer& player, NoteOffNode* node) {
  // At least one slot ahead: the current slot is being emptied.
  const std::int64_t delay = std::max(TickDistance(node->due, player.tickCounter), 1);
  NoteOffNode*& head = player.noteOffSlots[SlotAfter(player.noteOffSlot, delay)];
  node->next = head;
  head = node;
}

void FreeNoteOff(SequencerPlayer& player, NoteOffNode* node) {
  *node = NoteOffNode{};
  node->next = player.freeNoteOffs;
  player.freeNoteOffs = node;
}

WheelNode*& ActiveSlot(SequencerPlayer& player, std::int32_t slot) {
  return player.wheels[player.activeWheel].begin[slot];
}

void ClearSlot(SequencerPlayer& player, WheelNode*& head) {
  while (WheelNode* node = head) {
    head = node->next;
    ReleaseWheelNode(player, node);
  }
}

void ClearWheel(SequencerPlayer& player, PartWheel& wheel) {
  if (wheel.begin == nullptr) return;
  for (std::int32_t slot = 0; slot < kWheelSlots; ++slot) ClearSlot(player, wheel.begin[slot]);
  wheel.clean = kWheelSlots;
}

}  // namespace

namespace player_detail {

bool ScheduleNoteOff(SequencerPlayer& player, PlayerId destination, std::uint32_t word, std::int64_t length) {
  if (length <= 0) return true;
  NoteOffNode* node = player.freeNoteOffs;
  if (node == nullptr || player.noteOffSlots == nullptr) return false;
  player.freeNoteOffs = node->next;
  node->due = TickAfter(player.tickCounter, std::min<std::int64_t>(length, kEndless));
  node->destination = destination;
  node->type = kNoteEvent;
  SetMidiWordByte(word, 2, 0);
  node->word = word;
  node->length = 0;
  FileNoteOff(player, node);
  return true;
}

void RunNoteOffWheel(SequencerPlayer& player) {
  if (player.noteOffSlots == nullptr) return;
  NoteOffNode* node = player.noteOffSlots[player.noteOffSlot];
  player.noteOffSlots[player.noteOffSlot] = nullptr;
  const bool countingIn = player.countInTicks.load(std::memory_order_relaxed) > 0;
  while (node != nullptr) {
    NoteOffNode* next = node->next;
    if (!countingIn && TickDistance(node->due, player.tickCounter) > 0) {
      FileNoteOff(player, node);
    } else {
      Event off{};
      off.tag = kEventCode;
      off.type = kNoteEvent;
      off.player = node->destination;
      off.data = node->word;
      const PlayerId destination = node->destination;
      FreeNoteOff(player, node);
      ScheduleEvent(player, off, destination, 0, 0, kEndless);
    }
    node = next;
  }
}

void AdvanceNoteOffWheel(SequencerPlayer& player) {
  if (player.noteOffSlots == nullptr) return;
  player.noteOffSlot = (player.noteOffSlot + 1) % kWheelSlots;
}

void AdvancePartWheel(SequencerPlayer& player) {
  if (player.wheels[player.activeWheel].begin == nullptr) return;
  ClearSlot(player, ActiveSlot(player, player.partSlot));
  player.partSlot = (player.partSlot + 1) % kWheelSlots;
}

WheelNode* TakeCurrentPartSlot(SequencerPlayer& player) {
  if (player.wheels[player.activeWheel].begin == nullptr) return nullptr;
  WheelNode*& head = ActiveSlot(player, player.partSlot);
  WheelNode* chain = head;
  head = nullptr;
  return chain;
}

void ReleaseWheelNode(SequencerPlayer& player, WheelNode* node) {
  node->part = nullptr;
  node->next = player.freeWheelNodes;
  player.freeWheelNodes = node;
}

// The wheel left behind is cleared a few slots per call; a switch that finds
// it not yet clean finishes the clearing at once, so a short cycle or a
// composition switch right after a cycle wrap is never refused.
void SwitchPartWheel(SequencerPlayer& player) {
  const int other = 1 - player.activeWheel;
  if (player.wheels[other].clean < kWheelSlots) ClearWheel(player, player.wheels[other]);
  player.wheels[player.activeWheel].clean = 0;
  player.activeWheel = other;
  player.partSlot = 0;
}

void ClearWheelLeftBehind(SequencerPlayer& player) {
  PartWheel& wheel = player.wheels[1 - player.activeWheel];
  if (wheel.begin == nullptr || wheel.clean >= kWheelSlots) return;
  const std::int32_t end = std::min(wheel.clean + kWheelSlotsClearedPerCall, kWheelSlots);
  for (std::int32_t slot = wheel.clean; slot < end; ++slot) ClearSlot(player, wheel.begin[slot]);
  wheel.clean = end;
}

void ClearAllWheels(SequencerPlayer& player) {
  ClearWheel(player, player.wheels[0]);
  ClearWheel(player, player.wheels[1]);
  player.activeWheel = 0;
  player.partSlot = 0;
}

void ResetNoteOffPool(SequencerPlayer& player) {
  player.freeNoteOffs = nullptr;
  if (player.noteOffNodes == nullptr) return;
  for (int i = kNoteOffNodeCount - 1; i >= 0; --i) FreeNoteOff(player, &player.noteOffNodes[i]);
  std::fill_n(player.noteOffSlots, kWheelSlots, nullptr);
  player.noteOffSlot = 0;
}

void ResetWheelNodePool(SequencerPlayer& player) {
  player.freeWheelNodes = nullptr;
  for (PartWheel& wheel : player.wheels) {
    if (wheel.begin != nullptr) std::fill_n(wheel.begin, kWheelSlots, nullptr);
    wheel.clean = kWheelSlots;
  }
  player.firstUnusedWheelNode = 0;
}

// A released node first, else one never handed out since the reset; null
// when the pool is spent or there is none.
WheelNode* TakeWheelNode(SequencerPlayer& player) {
  if (WheelNode* node = player.freeWheelNodes; node != nullptr) {
    player.freeWheelNodes = node->next;
    return node;
  }
  if (player.wheelNodes == nullptr || player.firstUnusedWheelNode >= kWheelNodeCount) return nullptr;
  return &player.wheelNodes[player.firstUnusedWheelNode++];
}

}  // namespace player_detail

bool InsertPartInWheel(Part* part, Ticks delay) {
  SequencerPlayer& player = ThePlayer();
  WheelNode* node = player.wheels[player.activeWheel].begin == nullptr ? nullptr : TakeWheelNode(player);
  if (node == nullptr) {
    part->scheduled = 0;
    CountRealTimeError(kPoolUnderrun);
    return false;
  }
  node->part = part;
  // Rising track order; a new part goes before parts of its own track.
  WheelNode** link = &ActiveSlot(player, SlotAfter(player.partSlot, delay));
  while (*link != nullptr && (*link)->part->track < part->track) link = &(*link)->next;
  node->next = *link;
  *link = node;
  part->scheduled = 255;
  return true;
}

void RemovePartFromWheel(Part* part) {
  SequencerPlayer& player = ThePlayer();
  part->scheduled = 0;
  if (player.wheels[player.activeWheel].begin != nullptr) {
    for (std::int32_t slot = 0; slot < kWheelSlots; ++slot) {
      for (WheelNode** link = &ActiveSlot(player, slot); *link != nullptr; link = &(*link)->next) {
        if ((*link)->part != part) continue;
        WheelNode* node = *link;
        *link = node->next;
        ReleaseWheelNode(player, node);
        return;
      }
    }
  }
  CountRealTimeError(kPoolUnderrun);
}

int PendingNoteOffs() {
  const SequencerPlayer& player = ThePlayer();
  int free = 0;
  for (const NoteOffNode* node = player.freeNoteOffs; node != nullptr; node = node->next) ++free;
  return player.noteOffNodes == nullptr ? 0 : kNoteOffNodeCount - free;
}

void FlushNoteOffs(EventSource source) {
  SequencerPlayer& player = ThePlayer();
  if (player.noteOffNodes == nullptr) return;
  for (NoteOffNode* node = player.freeNoteOffs; node != nullptr; node = node->next) node->word = 0;
  for (int i = 0; i < kNoteOffNodeCount; ++i) {
    const NoteOffNode& node = player.noteOffNodes[i];
    const std::uint8_t kind = MidiWordByte(node.word, 0) & 0xF0;
    if (node.word == 0 || (kind != 0x80 && kind != 0x90)) continue;
    std::uint32_t off = node.word;
    SetMidiWordByte(off, 2, 0);
    DispatchEvent(source, node.destination, kNoteEvent, off, 0);
  }
  ResetNoteOffPool(player);
}

}  // namespace velto
