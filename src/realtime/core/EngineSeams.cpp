/*
 * Keeps one shared table of GUI callbacks, which report no key and show nothing until others are
 * installed over it.
 */
#include "realtime/core/EngineSeams.h"

namespace velto {
namespace {

// ---- defaults: no keys, no documents
bool No() { return false; }
void NoEngineDocs(const char*) {}

EngineSeams StandIns() {
  EngineSeams seams{};
  seams.gui = {.modifierKeyHeld = No, .showDocs = NoEngineDocs, .escapePressed = No};
  return seams;
}

}  // namespace

EngineSeams& TheEngineSeams() {
  static EngineSeams seams = StandIns();
  return seams;
}

void InstallEngineSeams(const EngineSeams& seams) { TheEngineSeams() = seams; }

void ResetEngineSeams() { TheEngineSeams() = StandIns(); }

}  // namespace velto
