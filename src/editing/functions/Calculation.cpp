/*
 * Applies one operation to the events of a sequence. CalculateInSequence picks the pass and the
 * events by the field letter, and its callbacks compute each new value with CalculatePosition or
 * CalculateValue, which clamp it to the field's range. The remembered window values live here as a
 * single shared object.
 */
#include "editing/functions/Calculation.h"

#include <algorithm>

#include "editing/functions/FunctionFrame.h"
#include "kernel/bytes/Random.h"
#include "model/objects/Event.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

CalculationValues values;

std::int64_t RandomOffset(std::int64_t f) {
  // The doubled factor is held within 32 bits for Random; subtracting f then shifts the draw
  // downwards, so for f = 10 Random gets 20 and 10 is taken off.
  const std::int64_t range = std::clamp<std::int64_t>(2 * f, 0, INT32_MAX);
  return Random(static_cast<std::int32_t>(range)) - f;
}

bool IsChannelType(const Event& event) { return event.type >= kNoteEvent && event.type <= kPitchBendEvent; }

// Which byte of the MIDI word the field letter changes, and whether only notes count.
int DataByteOf(char field) {
  switch (field) {
    case 'K': case '1': return 1;
    case 'V': case '2': return 2;
    case 'v': return 3;
    default: return -1;
  }
}

}  // namespace

CalculationValues& TheCalculationValues() { return values; }
void ResetCalculationValues() { values = CalculationValues{}; }

// Works in 64 bits and clamps last, so a large factor ends at the bound instead of wrapping: 100
// at 800 percent is 800, stored as 127 for a byte. An unknown operation leaves the value, apart
// from the clamp.
std::int64_t CalculateValue(std::int32_t operation, std::int64_t value, std::int64_t f, std::int64_t g,
                            std::int64_t low, std::int64_t high) {
  std::int64_t result = value;
  switch (operation) {
    case kCalcAdd: result = value + f; break;
    case kCalcSub: result = value - f; break;
    case kCalcFix: result = f; break;
    case kCalcPercent: result = value * f / 100; break;
    case kCalcLimit: result = value < f ? f : value > g ? g : value; break;
    case kCalcRandom: result = value + RandomOffset(f); break;
    default: break;
  }
  return std::clamp(result, low, high);
}

std::int64_t CalculatePosition(std::int32_t operation, std::int64_t position, std::int64_t f, std::int64_t g,
                               Ticks partStart) {
  std::int64_t result = position;
  switch (operation) {
    case kCalcFix: result = f - partStart; break;
    case kCalcPercent: {
      // Scales the distance from the reference. With partStart 1000, f 1400 and g 50 the reference
      // is 400, so position 600 becomes 500 and position 100 becomes 250.
      const std::int64_t reference = f - partStart;
      result = reference + (position - reference) * g / 100;
      break;
    }
    case kCalcLimit: return CalculateValue(kCalcLimit, position, f - partStart, g - partStart, 0, kLatestPosition);
    // Add, Sub and Random take f as an amount, not a place in the song, so partStart plays no
    // part.
    default: return CalculateValue(operation, position, f, g, 0, kLatestPosition);
  }
  return std::clamp<std::int64_t>(result, 0, kLatestPosition);
}

void CalculateInSequence(Sequence* sequence, char field, std::int32_t operation, std::int32_t f, std::int32_t g,
                         Ticks partStart) {
  if (field == 'P') {
    MovePass(
        sequence, nullptr,
        [=](Event& event) {
          event.position = static_cast<Ticks>(CalculatePosition(operation, event.position, f, g, partStart));
        },
        "Positioning ...");
    return;
  }
  if (field == 'L') {
    InPlacePass(
        sequence, [](const Event& event) { return event.type == kNoteEvent; },
        [=](Event& event) {
          // The lower bound of 1 keeps a note from getting length 0.
          event.length = static_cast<std::uint32_t>(CalculateValue(operation, event.length, f, g, 1, kLongestLength));
        },
        false);
    return;
  }
  const int byte = DataByteOf(field);
  if (byte < 0) return;
  // 'K' and '1' change the same byte, as do 'V' and '2', but the digits reach the other channel
  // events as well as notes.
  const bool notesOnly = field == 'K' || field == 'V' || field == 'v';
  InPlacePass(
      sequence, [notesOnly](const Event& event) { return IsChannelType(event) && (!notesOnly || event.type == kNoteEvent); },
      [=](Event& event) {
        const std::int64_t b = MidiWordByte(event.data, byte);
        SetMidiWordByte(event.data, byte, static_cast<std::uint8_t>(CalculateValue(operation, b, f, g, 0, 127)));
      },
      byte == 1);  // a new key may put a run of one position out of order
}

}  // namespace velto
