// Extractor: the events of each selected sequence split into new sequences,
// one per player or per key (controller number), and "Others" for the rest;
// optionally each new sequence gets a part of its own on a new track.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/events/MidiValueTexts.h"
#include "editing/session/RedrawRequests.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

ExtractorOptions options;

constexpr char kExtractKindTexts[2][16] = {"Player", "Key/Value-1"};
constexpr std::int32_t kOthers = kMostExtractClasses;
constexpr int kHighestTrack = kTrackCount - 1;

// The classes of one sequence: the distinct values in order of first
// appearance, and each event's class (kOthers for the rest).
struct Classes {
  std::vector<std::int64_t> values;
  std::vector<std::int32_t> ofEvent;  // per event that passes the filter, in list order
  bool hasOthers = false;
};

// The value an event is classed by, or -1 when it has none.
std::int64_t ValueOf(const Event& e, std::int32_t kind) {
  if (kind == kExtractByPlayer) return EventHasPlayer(&e) ? std::int64_t{e.player} : -1;
  const bool keyed = e.type == kNoteEvent || e.type == kPolyPressureEvent || e.type == kControllerEvent;
  return keyed ? std::int64_t{MidiWordByte(e.data, 1)} : -1;
}

Classes Classify(const Sequence& sequence, std::int32_t kind) {
  Classes classes;
  std::unordered_map<std::int64_t, std::int32_t> classOf;
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (!PassesEditFilter(*e)) continue;
    std::int32_t c = kOthers;
    if (const std::int64_t value = ValueOf(*e, kind); value >= 0) {
      if (auto found = classOf.find(value); found != classOf.end()) {
        c = found->second;
      } else if (static_cast<std::int32_t>(classes.values.size()) < kMostExtractClasses) {
        c = static_cast<std::int32_t>(classes.values.size());
        classOf.emplace(value, c);
        classes.values.push_back(value);
      }
    }
    classes.hasOthers = classes.hasOthers || c == kOthers;
    classes.ofEvent.push_back(c);
  }
  return classes;
}

// The name of a class's sequence.
void ClassName(const Part& part, std::int32_t kind, std::int64_t value, char (&name)[256]) {
  if (kind == kExtractByPlayer) return PlayerName(static_cast<PlayerId>(value), name, kPartPlayerContext);
  const Program* program = ProgramOf(PartPlayer(&part));
  if (program != nullptr && program->zoneCount == kZoneRecordCount) {
    std::memcpy(name, program->zones[value].label, kZoneLabelSize);
    name[kZoneLabelSize - 1] = '\0';
    return;
  }
  char note[kValueTextSize];
  NoteName(static_cast<std::int32_t>(value), note);
  std::strncpy(name, SequenceDisplayName(part.sequence), sizeof name - 1);
  name[sizeof name - 1] = '\0';
  ShortenText(name, 10);
  std::strncat(name, "-", sizeof name - std::strlen(name) - 1);
  std::strncat(name, note, sizeof name - std::strlen(name) - 1);
}

// The new sequences, "Others" last when there is one; fewer when memory ran out.
std::vector<Sequence*> NewClassSequences(Project* project, const Part& part, std::int32_t kind,
                                         const Classes& classes) {
  std::vector<Sequence*> made;
  for (const std::int64_t value : classes.values) {
    char name[256];
    ClassName(part, kind, value, name);
    name[kObjectNameSize - 1] = '\0';
    Sequence* s = NewSequence(project, name);
    if (s == nullptr) return made;
    s->length = part.sequence->length;
    made.push_back(s);
  }
  if (classes.hasOthers) {
    if (Sequence* others = NewSequence(project, "Others")) made.push_back(others);  // left endless
  }
  return made;
}

// Copies the events into their classes' sequences in order; false when a copy failed.
bool CopyIntoClasses(const Sequence& source, const Classes& classes, const std::vector<Sequence*>& made) {
  std::vector<Event*> last(made.size(), nullptr);
  std::size_t i = 0;
  for (const Event* e = source.events; e != nullptr; e = e->Next()) {
    if (!PassesEditFilter(*e)) continue;
    const std::int32_t c = classes.ofEvent[i++];
    const std::size_t k = c == kOthers ? classes.values.size() : static_cast<std::size_t>(c);
    if (k >= made.size()) continue;  // its sequence could not be made
    Event* copy = CopyEvent(e, nullptr);
    if (copy == nullptr) return false;
    InsertEvent(made[k], copy, last[k]);
    last[k] = copy;
  }
  return true;
}

// A part per new sequence on the tracks above the highest used one, playing
// through each event's own destination.
void NewClassParts(Composition* composition, const Part& source, const std::vector<Sequence*>& made) {
  const int base = std::min(HighestTrack(composition) + 1, kHighestTrack);
  for (std::size_t k = 0; k < made.size(); ++k) {
    const int track = std::min(base + static_cast<int>(k), kHighestTrack);
    Part* part = NewPart();
    if (part == nullptr) return;
    part->sequence = made[k];
    part->track = static_cast<std::uint8_t>(track);
    part->start = source.start;
    part->end = source.end;
    InsertPart(composition, part, nullptr);
    MarkObjectChanged(part);
    composition->trackPlayers[track] = OwnPlayerId;
    RedrawLaneHeaders(RedrawWhile::kArrangementHosted, track);
  }
}

bool AskExtractorOptions() {
  FramedUpdate dialog;
  InitWordListField(*AddUpdater(dialog), "Extract by ", &options.kind, kExtractKindTexts, 2,
                    sizeof kExtractKindTexts[0], 0);
  // New parts go only into the composition that plays.
  if (WorkingComposition() == CurrentComposition()) {
    InitWordSwitchField(*AddUpdater(dialog), "New parts ?", &options.newParts);
  } else {
    options.newParts = 0;
  }
  return RunFunctionOptions(dialog);
}

}  // namespace

ExtractorOptions& TheExtractorOptions() { return options; }
void ResetExtractorOptions() { options = ExtractorOptions{}; }

void ExtractEvents(std::int32_t kind, bool newParts) {
  Project* project = CurrentProject();
  Composition* composition = WorkingComposition();
  if (project == nullptr || composition == nullptr) return;
  ClearUndo(project);
  const bool withParts =
      newParts && composition == CurrentComposition() && composition->type == kSongComposition;
  std::vector<Sequence*> created;
  ForEachSelectedSequence([&](Sequence* sequence, Part& part) {
    const Classes classes = Classify(*sequence, kind);
    const std::vector<Sequence*> made = NewClassSequences(project, part, kind, classes);
    created.insert(created.end(), made.begin(), made.end());
    CopyIntoClasses(*sequence, classes, made);
    if (withParts) NewClassParts(composition, part, made);
    return true;
  });
  ClearSequenceDoneFlags();
  for (Sequence* s : created) SetSequenceDone(s);
}

void ExtractSequences() {
  if (!AskExtractorOptions()) return;
  ExtractEvents(options.kind, options.newParts != 0);
  std::int32_t count = 0;
  if (const Project* project = CurrentProject()) {
    for (const Sequence* s = project->sequences; s != nullptr; s = s->Next()) count += SequenceDone(s) ? 1 : 0;
  }
  Message("Created %i new sequences", count);
}

}  // namespace velto
