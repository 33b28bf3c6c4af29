// The walk over every PlayerId a project holds.
#include <cstring>

#include "kernel/bytes/Bits.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

// Calls the visitor for the player of every event that carries one; false
// when the visitor stopped the walk.
bool VisitEvents(Sequence& sequence, PlayerIdVisitor visitor, void* context) {
  // The visitor gets the address of the player field, so it may rewrite the id in place; the event
  // list itself is not changed by the walk.
  for (Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (!visitor(&event->player, context)) return false;
  }
  return true;
}

bool VisitTrackPlayers(Composition& composition, PlayerIdVisitor visitor, void* context) {
  for (PlayerId& player : composition.trackPlayers) {
    if (!visitor(&player, context)) return false;
  }
  return true;
}

// Goes composition by composition (initial events, track players, parts), then through the
// keyboard map's track players, the sequences' events and the program zones. A false from the
// visitor passes straight up through each level, so nothing after that id is visited.
bool VisitAll(Project& project, PlayerIdVisitor visitor, void* context) {
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    if (!VisitEvents(c->initialEvents, visitor, context)) return false;
    if (!VisitTrackPlayers(*c, visitor, context)) return false;
    for (Part* part = c->parts; part != nullptr; part = part->Next()) {
      if (!visitor(&part->player, context)) return false;
    }
  }
  if (!VisitTrackPlayers(project.keyMap, visitor, context)) return false;
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (!VisitEvents(*s, visitor, context)) return false;
  }
  for (Program* program = project.programs; program != nullptr; program = program->Next()) {
    for (ProgramZone& zone : program->zones) {
      if (!visitor(&zone.destination, context)) return false;
    }
  }
  return true;
}

// Half-open range [low, high) of indexes. The bounds are 64 bits wide so that their difference
// can't overflow for extreme 32-bit arguments.
struct Collection {
  std::uint32_t kind;
  std::int64_t low;
  std::int64_t high;
  std::uint8_t* bits;
  std::int32_t count;
};

// Returns true even for ids it skips, because false would end the walk. The count is of uses, not
// of different ids: two events on one player set a single bit but add 2.
bool CollectOne(PlayerId* id, void* context) {
  auto& c = *static_cast<Collection*>(context);
  if (PlayerKindOf(*id) != c.kind) return true;
  const std::int64_t index = PlayerIndexOf(*id);
  if (index < c.low || index >= c.high) return true;
  SetBit(c.bits, static_cast<std::int32_t>(index - c.low), -1);
  ++c.count;
  return true;
}

}  // namespace

void ForEachPlayerId(Project* project, PlayerIdVisitor visitor, void* context) {
  if (project != nullptr) VisitAll(*project, visitor, context);
}

std::int32_t CollectUsedPlayerIds(Project* project, std::uint32_t kind, std::int32_t low, std::int32_t high,
                                  std::uint8_t* bits) {
  Collection c{kind, low, high, bits, 0};
  if (low == -1) {
    c.low = 0;
    c.high = PlayerKindSize(kind);
  }
  const std::int64_t span = c.high - c.low;
  if (span <= 0) return 0;
  // Bit 0 stands for index `low`, and the size is rounded up to whole bytes: a span of 10 clears
  // (10 + 7) / 8 = 2 bytes. The caller's array must be at least that long; an empty range returns
  // above without touching it.
  std::memset(bits, 0, static_cast<std::size_t>((span + 7) / 8));
  ForEachPlayerId(project, CollectOne, &c);
  return c.count;
}

}  // namespace velto
