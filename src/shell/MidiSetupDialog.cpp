/*
 * Lets the user pick a MIDI input and output from two lists; the fields work on `choices` through
 * pointers, and the result is true for OK alone.
 */
#include "shell/MidiSetupDialog.h"

#include "controls/FramedUpdate.h"
#include "realtime/MidiDriver.h"
#include "realtime/MidiHardwareSetup.h"
#include "shell/ListFieldRows.h"

namespace velto {

bool RunMidiSetupDialog(MidiSetupChoices& choices) {
  // Declared before the dialog, so the rows still exist when it is destroyed.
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
