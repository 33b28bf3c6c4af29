// The Synth Rack's dealings with a slot's instrument: programs and preset
// files, through the plug-in's dispatcher on the GUI thread.
#include "plugins/synthrack/SynthRackSlot.h"

#include <cstring>

#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/choosers/Chooser.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstPresets.h"
#include "realtime/door/Holds.h"

namespace velto {
namespace {

constexpr FileTypeCode kProgramFileType = MakeCode("FXP");
constexpr FileTypeCode kBankFileType = MakeCode("FXB");
// One less than the 24 characters VST allows a program name, which leaves room for the closing
// zero.
constexpr int kSlotProgramNameLength = 23;

}  // namespace

// Gives an empty name when the slot has no VST effect behind it. The plug-in writes into the
// buffer itself, so the last byte is set to zero again afterwards to end whatever it left there.
void CurrentProgramName(AudioPlugIn& instrument, char (&name)[kProgramNameCapacity]) {
  std::memset(name, 0, sizeof name);
  if (vst::AEffect* effect = VstEffectOf(instrument); effect != nullptr) {
    vst::Dispatch(effect, vst::effGetProgramName, 0, 0, name);
  }
  name[kProgramNameCapacity - 1] = '\0';
}

bool StepProgram(AudioPlugIn& instrument, std::int32_t step) {
  vst::AEffect* effect = VstEffectOf(instrument);
  if (effect == nullptr) return false;
  const auto program = static_cast<std::int32_t>(vst::Dispatch(effect, vst::effGetProgram));
  const std::int32_t next = program + step;
  // Programs count from 0, so with 16 of them a step of 1 from program 15 gives 16 and is refused.
  // A plug-in without programs refuses each step, and a step of 0 reports no change.
  if (next < 0 || next > effect->numPrograms - 1 || next == program) return false;
  vst::Dispatch(effect, vst::effSetProgram, 0, next);
  return true;
}

bool RenameCurrentProgram(AudioPlugIn& instrument) {
  vst::AEffect* effect = VstEffectOf(instrument);
  if (effect == nullptr) return false;
  char name[kProgramNameCapacity];
  CurrentProgramName(instrument, name);
  // The plug-in may have written a longer name; it is cut to the dialog's limit before editing. A
  // cancelled dialog sends nothing to the plug-in.
  name[kSlotProgramNameLength] = '\0';
  if (!EditTextInDialog("Rename Program", "Name", name, kSlotProgramNameLength)) return false;
  vst::Dispatch(effect, vst::effSetProgramName, 0, 0, name);
  return true;
}

void LoadInstrumentPreset(AudioPlugIn& instrument) {
  char path[256] = "";
  if (ChooseFileToLoad(nullptr, "Open Vst file", path, {kBankFileType, kProgramFileType}) == 0 || path[0] == '\0') {
    return;
  }
  FileObject file;
  file.SetName(path);
  // Taken after the chooser has returned and kept until the function ends, so the hold spans the
  // reading of the file but not the time the user spends choosing.
  const RenderHold pause;
  if (ReadPresetFile(VstEffectOf(instrument), file) == 0) BriefMessage("Couldn't load Vst file");
}

void SaveInstrumentPreset(AudioPlugIn& instrument) {
  // The answer is the place in this list, negative when nothing was chosen. The program entry has
  // to stay first, as choice 0 selects the FXP type and tells WritePresetFile to write a single
  // program.
  const std::int32_t choice =
      ChooseFromListAtMouse(nullptr, {"Save current program (Fxp file)", "Save entire bank (Fxb file)"});
  if (choice < 0) return;
  const bool program = choice == 0;
  const FileTypeCode type = program ? kProgramFileType : kBankFileType;
  char path[256] = "";
  if (ChooseFileToSave(nullptr, "Save Vst file", path, {type}) == 0 || path[0] == '\0') return;
  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.SetType(type), "refused only while the file is open, which it is not here");
  if (WritePresetFile(VstEffectOf(instrument), file, program) == 0) BriefMessage("Vst file not saved");
}

// The table is static, so the returned reference stays valid. The first half of a pair is also the
// index of the button's rectangle in the fields filled by LayOutSynthRow.
const std::array<std::pair<SynthRowField, const char*>, 5>& SynthRowButtons() {
  static constexpr std::array<std::pair<SynthRowField, const char*>, 5> kButtons{{{kRoutingButton, "Output Routing"},
                                                                                  {kEditButton, "Edit"},
                                                                                  {kLoadButton, "Load"},
                                                                                  {kSaveButton, "Save"},
                                                                                  {kOptionsButton, "Options"}}};
  return kButtons;
}

}  // namespace velto
