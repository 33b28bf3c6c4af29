#pragma once
// The calculation window: the modal window of the seven calculation
// commands (Position, Transpose, Value 1, Value 2, Velocity, Off-Velocity,
// Length). The user picks an operation, enters one or two values and
// applies them any number of times, with Undo at hand, before closing it.
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"

namespace velto {

class CalculationWindow : public Frame {
 public:
  char field = 'K';
  std::int32_t operation = 0;
  std::int8_t key = 0;
  std::int32_t integer1 = 0;
  std::int32_t integer2 = 0;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  char source1 = 0;  // 'B' the key, 'I' the integer value, 'L' the value itself, 0 no field
  char source2 = 0;
  std::array<Button, 6> operationButtons;
  std::array<Button, 5> commandButtons;
  std::array<Updater, 2> valueFields;
  std::int32_t fieldTop = 0;  // where the first value field opens
};

// The command for `field` ('P', 'K', '1', '2', 'V', 'v', 'L'): the window
// with the stored values, the lanes redrawn and the values stored after.
void CalculateValues(char field);
// Takes the undo snapshot, builds and runs the window.
void RunCalculationWindow(CalculationWindow& window, char field);
// Sets up and opens the value fields for the field letter and operation.
void LayoutCalculationFields(CalculationWindow& window);
// One application of the operation to the selected parts' sequences.
void ApplyCalculation(CalculationWindow& window);
// The window's event handler: -1 handled, 0 not.
std::int32_t HandleCalculationEvent(Frame& frame);

}  // namespace velto
