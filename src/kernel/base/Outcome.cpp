/*
 * Names an Outcome for test output; a value such as 5 leaves the switch and prints Outcome(5).
 */
#include "kernel/base/Outcome.h"

#include <ostream>

namespace velto {

void PrintTo(Outcome outcome, std::ostream* out) {
  switch (outcome) {
    case Outcome::Done: *out << "Done"; return;
    case Outcome::Failed: *out << "Failed"; return;
  }
  *out << "Outcome(" << static_cast<std::int32_t>(outcome) << ")";
}

}  // namespace velto
