/*
 * Shows the MIDI port choices as two list fields that write the chosen row indices straight into
 * the caller's structure.
 */
#include "shell/setup/MidiSetupDialog.h"

#include "controls/updaters/FramedUpdate.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiHardwareSetup.h"
#include "shell/setup/ListFieldRows.h"

namespace velto {

bool RunMidiSetupDialog(MidiSetupChoices& choices) {
  // Both row lists must stay alive until the dialog has run, since the fields read their entries
  // from them.
  const auto inputs = MakeListFieldRows<kMidiNameWidth>(choices.inputs);
  const auto outputs = MakeListFieldRows<kMidiNameWidth>(choices.outputs);
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  dialog.placement = kPlaceCentred;
  SetHelpKeyText(dialog, kMidiSetupHelpKey);
  InitRowsField(*AddUpdater(dialog), kMidiSetupInputLabel, &choices.input, inputs);
  InitRowsField(*AddUpdater(dialog), kMidiSetupOutputLabel, &choices.output, outputs);
  RunFramedUpdate(dialog, -1, -1, kMidiSetupTitle);
  return dialog.resultByte == kFramedUpdateOk;
}

}  // namespace velto
