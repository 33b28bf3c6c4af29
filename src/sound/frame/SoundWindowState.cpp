/*
 * Puts the sound windows' remembered choices back to their defaults by calling the reset of each
 * module that keeps them.
 */
#include "sound/frame/SoundWindowState.h"

#include "sound/addasound/AddASound.h"
#include "sound/fields/LengthUnits.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/program/ProgramEditor.h"
#include "sound/record/RecordAudio.h"

namespace velto {

void ForgetSoundWindowState() {
  ForgetLengthFieldChoices();
  ForgetProgramEditorChoices();
  ForgetMixingDeskChoices();
  ResetRecordAudioSetup();
  ForgetAddASoundChoices();
}

}  // namespace velto
