// Match to Current Grid: the project's grid fitted onto each selected sequence.
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "model/objects/CurrentObjects.h"
#include "model/edits/MatchToGrid.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {

void MatchToCurrentGrid() {
  const Project* project = CurrentProject();
  const Sequence* grid = project != nullptr ? project->grid : nullptr;
  if (grid == nullptr) return;
  RunSequenceFunction([grid](Sequence* sequence, const Part&) { MatchToGrid(sequence, grid, -1); }, false);
}

}  // namespace velto
