#pragma once
// The Sequence-menu functions that change which keys notes play: Key Shaker
// reorders the keys among the notes, Key Replacer gives them the keys held
// on a MIDI instrument while the user plays, Substitute puts the notes of
// the event clipboard in place of every note, transposed.
#include <cstdint>
#include <vector>

namespace velto {

struct Event;
struct Sequence;

enum KeyShakerMode : std::int32_t {
  kShakeRotateLeft = 0,
  kShakeRotateRight = 1,
  kShakeReverse = 2,
  kShakeRandomize = 3,
};
enum KeyReplacerMode : std::int32_t { kReplaceLinear = 0, kReplaceCorresponding = 1 };

// The option values, kept while the program runs.
struct KeyFunctionOptions {
  std::int32_t shakerMode = kShakeRotateLeft;
  std::int32_t replacerMode = kReplaceLinear;
  std::int32_t replacerVelocity = 0;  // switch: the held velocities too
};
KeyFunctionOptions& TheKeyFunctionOptions();
void ResetKeyFunctionOptions();

// The keys rearranged as the mode says. Randomize gives every key exactly
// once, drawn with the program's generator.
std::vector<std::uint8_t> ShakenKeys(const std::vector<std::uint8_t>& keys, std::int32_t mode);
// Key Shaker on one sequence: the targeted notes, in list order, get the
// shaken keys; equal-position runs are put back in order afterwards.
void ShakeKeysInSequence(Sequence* sequence, std::int32_t mode);

// The keys a user holds on the instrument, in the order pressed (at most 16).
inline constexpr std::size_t kMostHeldKeys = 16;
class HeldKeys {
 public:
  // A note-on or note-off (status, key, velocity). True when a key was
  // added: only then do the notes get new keys. A release changes nothing
  // to the notes, so the last chord stays assigned.
  bool Take(std::uint8_t status, std::uint8_t key, std::uint8_t velocity);
  struct Key {
    std::uint8_t key;
    std::uint8_t velocity;
  };
  const std::vector<Key>& Keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

// For "Corresponding": each targeted note's class, the index of its key
// among the distinct keys of the targeted notes in order of first
// appearance; `distinct` receives their number.
std::vector<std::int32_t> KeyClasses(const Sequence* sequence, std::int32_t& distinct);
// Gives the targeted notes the held keys: note i (or its class) takes held
// key i mod count; with `velocity` the held velocity too. In place under
// the hold, without re-sorting, so the classes stay with their notes while
// the user tries chords.
void AssignHeldKeys(Sequence* sequence, const HeldKeys& held, std::int32_t mode, bool velocity,
                    const std::vector<std::int32_t>& classes);

// Substitute on one sequence with the notes of `clipboard` (positions
// relative to its first event); the cut notes are freed.
void SubstituteInSequence(Sequence* sequence, const Sequence& clipboard);
// True when the sequence holds a note.
bool HoldsNote(const Sequence& sequence);

// The commands, with their dialogs.
void ShakeKeys();
void ReplaceKeys();
void SubstituteNotes();

}  // namespace velto
