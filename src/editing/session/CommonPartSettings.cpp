// The most common settings of the parts that play a sequence, for a new
// part of that sequence (the composers) or a key of the Keyboard Mapper.
#include <array>
#include <cstdint>

#include "editing/session/EditSession.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr int kTallyValues = 32;

// Counts of at most 32 distinct values; a 33rd distinct value is ignored.
// The most common value wins, the first seen among equal counts.
template <class Value>
class Tally {
 public:
  void Count(Value value) {
    for (int i = 0; i < used_; ++i) {
      if (values_[static_cast<std::size_t>(i)] == value) {
        ++counts_[static_cast<std::size_t>(i)];
        return;
      }
    }
    if (used_ == kTallyValues) return;
    values_[static_cast<std::size_t>(used_)] = value;
    counts_[static_cast<std::size_t>(used_)] = 1;
    ++used_;
  }
  Value MostCommon() const {
    int best = 0;
    for (int i = 1; i < used_; ++i) {
      if (counts_[static_cast<std::size_t>(i)] > counts_[static_cast<std::size_t>(best)]) best = i;
    }
    return values_[static_cast<std::size_t>(best)];
  }
  bool IsEmpty() const { return used_ == 0; }

 private:
  std::array<Value, kTallyValues> values_{};
  std::array<int, kTallyValues> counts_{};
  int used_ = 0;
};

}  // namespace

CommonPartSettings FindCommonPartSettings(const Sequence* sequence) {
  Tally<std::int16_t> shifts;
  Tally<PlayerId> players;
  Tally<std::int8_t> transposes;
  Tally<std::int8_t> velocities;
  for (const Part* part = sequence != nullptr ? sequence->parts : nullptr; part != nullptr;
       part = part->nextOfSequence) {
    shifts.Count(part->shift);
    players.Count(PartPlayer(part));
    transposes.Count(PartTranspose(part));
    velocities.Count(PartVelocityOffset(part));
  }
  CommonPartSettings settings;
  if (players.IsEmpty()) {
    settings.player = CurrentProject() != nullptr ? MidiInputPlayer(false) : OwnPlayerId;
    return settings;
  }
  settings.shift = shifts.MostCommon();
  settings.player = players.MostCommon();
  settings.transpose = transposes.MostCommon();
  settings.velocity = velocities.MostCommon();
  return settings;
}

}  // namespace velto
