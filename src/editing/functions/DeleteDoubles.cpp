// Delete Doubles: of the events of one position and kind that are equal in
// what the kind compares, the first stays.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "editing/functions/EventCountFunctions.h"
#include "editing/functions/FunctionFrame.h"
#include "kernel/messages/Message.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// The compared words kept so far in one run of events of one position and
// type. A run is short in music; a long one switches to a hash set, so that
// a file of a million events at one position cannot make it quadratic.
class RunWords {
 public:
  void Clear() {
    words_.clear();
    if (!set_.empty()) set_.clear();
  }
  // True when the word was kept before; else it is kept now.
  bool SeenOrKeep(std::uint32_t word) {
    if (!set_.empty()) return !set_.insert(word).second;
    if (std::find(words_.begin(), words_.end(), word) != words_.end()) return true;
    words_.push_back(word);
    if (words_.size() > kShortRun) set_.insert(words_.begin(), words_.end());
    return false;
  }

 private:
  static constexpr std::size_t kShortRun = 32;
  std::vector<std::uint32_t> words_;
  std::unordered_set<std::uint32_t> set_;
};

// Where a run of one position and type begins.
struct RunKey {
  Ticks position = -1;
  std::int32_t type = -1;
  bool Holds(const Event& e) const { return e.position == position && e.type == type; }
};

}  // namespace

std::uint32_t DoublesMask(std::int32_t type) {
  switch (type) {
    case kNoteEvent:
    case kPolyPressureEvent:
    case kControllerEvent:
    case kProgramChangeEvent:
    case kAfterTouchEvent: return 0xF0FF0000;
    case kPitchBendEvent: return 0xF0FFFF00;
    case kTrackMuteEvent: return 0xFF000000;
    case kTempoEvent:
    case kXProgramEvent: return 0xFFFFFFFF;
    default: return 0;
  }
}

std::int32_t DeleteDoublesInSequence(Sequence* sequence) {
  const SequenceHold hold(sequence);
  std::int32_t deleted = 0;
  RunWords kept;
  RunKey run;
  Event* next = nullptr;
  for (Event* event = sequence->events; event != nullptr; event = next) {
    next = event->Next();
    if (!run.Holds(*event)) {
      kept.Clear();
      run = RunKey{event->position, event->type};
    }
    const std::uint32_t mask = DoublesMask(event->type);
    if (mask == 0 || !PassesEditFilter(*event)) continue;
    if (!kept.SeenOrKeep(MaskMidiWord(event->data, mask))) continue;
    RemoveEvent(sequence, event);
    FreeEvent(event);
    ++deleted;
  }
  return deleted;
}

void DeleteDoubles() {
  RunSequenceFunction([](Sequence* sequence, const Part&) {
    const std::int32_t deleted = DeleteDoublesInSequence(sequence);
    if (deleted > 0) BriefMessage("%s -> %i events deleted", SequenceDisplayName(sequence), deleted);
  });
}

}  // namespace velto
