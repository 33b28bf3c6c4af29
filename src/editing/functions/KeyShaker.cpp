// Key Shaker: the keys of the targeted notes rotated, reversed or shuffled
// among the same notes.
#include <algorithm>
#include <numeric>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/KeyFunctions.h"
#include "kernel/bytes/Random.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

KeyFunctionOptions keyFunctionOptions;

// The row order must match the KeyShakerMode values, which shakerMode stores.
constexpr char kShakerModeTexts[4][16] = {"Rotate Left", "Rotate Right", "Reverse", "Randomize"};

// InPlacePass applies the edit filter itself, so only the note test is added here. Together they
// must pick the same notes as TargetedKeys, or keys would go to the wrong notes.
bool IsShakenNote(const Event& event) { return event.type == kNoteEvent; }

std::vector<std::uint8_t> TargetedKeys(const Sequence* sequence) {
  std::vector<std::uint8_t> keys;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (IsTargetedNote(*e)) keys.push_back(MidiWordByte(e->data, 1));
  }
  return keys;
}

// The first place from `start` on, wrapping round, that is still free; each
// place found is taken. Path halving keeps every look-up short.
class FreePlaces {
 public:
  // A place that points to itself is free; at the start all of them do.
  explicit FreePlaces(std::size_t n) : next_(n) { std::iota(next_.begin(), next_.end(), std::size_t{0}); }
  std::size_t Take(std::size_t start) {
    std::size_t place = Find(start);
    // A taken place passes the search on to its neighbour. No more places may be taken than there
    // are, since Find ends only at a free one.
    next_[place] = (place + 1) % next_.size();
    return place;
  }

 private:
  std::size_t Find(std::size_t place) {
    while (next_[place] != place) {
      next_[place] = next_[next_[place]];
      place = next_[place];
    }
    return place;
  }
  std::vector<std::size_t> next_;
};

std::vector<std::uint8_t> Randomized(const std::vector<std::uint8_t>& keys) {
  std::vector<std::uint8_t> shaken;
  shaken.reserve(keys.size());
  const auto m = static_cast<std::int32_t>(keys.size());
  FreePlaces free(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Drawn among all places, not just the free ones. With keys 60, 64, 67 and draws 1, 1, 0, the
    // second draw finds place 1 taken and moves on to 2, giving 64, 67, 60.
    const auto start = static_cast<std::size_t>(Random(m - 1));
    shaken.push_back(keys[free.Take(start)]);
  }
  return shaken;
}

}  // namespace

KeyFunctionOptions& TheKeyFunctionOptions() { return keyFunctionOptions; }
void ResetKeyFunctionOptions() { keyFunctionOptions = KeyFunctionOptions{}; }

std::vector<std::uint8_t> ShakenKeys(const std::vector<std::uint8_t>& keys, std::int32_t mode) {
  std::vector<std::uint8_t> shaken = keys;
  // The rotations below step one past the beginning, which needs at least one key.
  if (keys.empty()) return shaken;
  switch (mode) {
    case kShakeRotateLeft: std::rotate(shaken.begin(), shaken.begin() + 1, shaken.end()); break;
    // Reverse iterators turn the left rotation into a right one: 60, 64, 67 becomes 67, 60, 64.
    case kShakeRotateRight: std::rotate(shaken.rbegin(), shaken.rbegin() + 1, shaken.rend()); break;
    case kShakeReverse: std::reverse(shaken.begin(), shaken.end()); break;
    case kShakeRandomize: shaken = Randomized(keys); break;
    default: break;
  }
  return shaken;
}

void ShakeKeysInSequence(Sequence* sequence, std::int32_t mode) {
  // All keys are read before the pass starts, because the pass overwrites them note by note.
  const std::vector<std::uint8_t> keys = ShakenKeys(TargetedKeys(sequence), mode);
  if (keys.empty()) return;
  std::size_t next = 0;
  InPlacePass(
      sequence, IsShakenNote,
      [&](Event& event) {
        // Relies on the pass visiting the notes in list order, the order in which the keys were
        // collected. The changed keys can upset the order at equal positions, hence the reordering
        // asked for below.
        if (next < keys.size()) SetMidiWordByte(event.data, 1, keys[next++]);
      },
      true);
}

void ShakeKeys() {
  FramedUpdate dialog;
  InitIntListField(*AddUpdater(dialog), "Mode", &keyFunctionOptions.shakerMode, kShakerModeTexts, 4, sizeof kShakerModeTexts[0],
                   0);
  if (!RunFunctionOptions(dialog)) return;
  const std::int32_t mode = keyFunctionOptions.shakerMode;
  RunSequenceFunction([mode](Sequence* sequence, const Part&) { ShakeKeysInSequence(sequence, mode); });
}

}  // namespace velto
