/*
 * Assigns a fresh value-initialised state to three editors, leaving their other members alone.
 */
#include "editors/state/EditorsState.h"

#include "editors/grafix/GrafixEditor.h"
#include "editors/key/KeyEditor.h"
#include "editors/list/ListEditor.h"

namespace velto {

void ForgetEditorsState() {
  TheKeyEditor().state = {};
  TheListEditor().state = {};
  TheGrafixEditor().state = {};
}

}  // namespace velto
