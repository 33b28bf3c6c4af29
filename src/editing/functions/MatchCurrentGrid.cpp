// Match to Current Grid: the project's grid fitted onto each selected sequence.
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "model/CurrentObjects.h"
#include "model/MatchToGrid.h"
#include "model/Part.h"
#include "model/Project.h"
#include "model/Sequence.h"

namespace velto {

void MatchToCurrentGrid() {
  const Project* project = CurrentProject();
  const Sequence* grid = project != nullptr ? project->grid : nullptr;
  if (grid == nullptr) return;
  RunSequenceFunction([grid](Sequence* sequence, const Part&) { MatchToGrid(sequence, grid, -1); }, false);
}

}  // namespace velto
