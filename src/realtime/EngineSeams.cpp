#include "realtime/EngineSeams.h"

#include "realtime/EventDispatch.h"
#include "realtime/MidiDriver.h"
#include "realtime/MidiInput.h"
#include "realtime/Player.h"
#include "realtime/RealTimeEngine.h"

namespace velto {
namespace {

// ---- defaults: nothing sent, no keys, no documents
bool No() { return false; }
void NoDocs(const char*) {}

EngineSeams StandIns() {
  EngineSeams seams{};
  seams.midi = MidiDriverSeams();  // opens only the ports the settings name
  seams.midiInput = {.processMidiInput = ProcessMidiInput, .recordSysexInput = RecordSysexInput};
  seams.gui = {.modifierKeyHeld = No, .showDocs = NoDocs, .escapePressed = No};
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
