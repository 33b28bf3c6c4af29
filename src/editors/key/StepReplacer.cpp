#include "editors/key/KeyEditor.h"

namespace velto {

void RunStepReplacer() {}

}  // namespace velto
