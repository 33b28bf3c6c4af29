/*
 * Builds and runs the options menu of a VST effect. RunVstOptionsMenu settles on one parameter,
 * makes the captions from its name, and binds the rows to small actions: program and preset rows
 * go to the VST effect itself, MIDI rows to the panel's destination, and the last row to the CPU
 * measurement. Instances without a VST effect get no menu, and synths get a message instead.
 */
#include "plugins/editor/FxOptionsMenu.h"

#include <algorithm>
#include <array>

#include "controls/filechooser/FileChooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/Event.h"
#include "plugins/editor/FxOptionsPanel.h"
#include "plugins/vst/ParameterRecording.h"
#include "plugins/base/PlugInCpuWeight.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHostCallback.h"
#include "plugins/vst/VstPresets.h"
#include "shell/midi/AssignMidiController.h"

namespace velto {
namespace {

constexpr FileTypeCode kBankType = MakeCode("FXB");
constexpr FileTypeCode kProgramType = MakeCode("FXP");
constexpr std::int32_t kProgramNameLength = 23;
// Program names as plug-ins write them: 24 bytes, with room to spare for
// plug-ins that write more.
constexpr std::int32_t kProgramNameBuffer = 256;

void RenameProgram(vst::AEffect* effect) {
  std::array<char, kProgramNameBuffer> name{};
  vst::Dispatch(effect, vst::effGetProgramName, 0, 0, name.data());
  name.back() = '\0';
  // Cuts the name to the 23 characters the dialog can edit, leaving the 24th byte for the
  // terminator; a name of 40 characters loses its last 17.
  name[kProgramNameLength] = '\0';
  if (!EditTextInDialog("Rename Program", "Name", name.data(), kProgramNameLength)) return;
  vst::Dispatch(effect, vst::effSetProgramName, 0, 0, name.data());
  RedrawPlugInEditorFrame();
}

// The native editor hides while a file dialog runs over it.
class HiddenNativeEditor {
 public:
  HiddenNativeEditor() { ShowPlugInEditorWindow(false); }
  ~HiddenNativeEditor() { ShowPlugInEditorWindow(true); }
  HiddenNativeEditor(const HiddenNativeEditor&) = delete;
  HiddenNativeEditor& operator=(const HiddenNativeEditor&) = delete;
};

void LoadPresetFile(vst::AEffect* effect) {
  // Lives to the end of the function, so the native editor comes back after a cancelled dialog or
  // a failed read as well.
  HiddenNativeEditor hidden;
  char path[kFormatCapacity] = {};
  if (ChooseFileToLoad(nullptr, "Open Vst file", path, {kBankType, kProgramType}) == 0) return;
  FileObject file;
  file.SetName(path);
  if (ReadPresetFile(effect, file) == 0) ShowBriefMessage("Couldn't load Vst file");
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  RedrawPlugInEditorFrame();
}

void SavePresetFile(vst::AEffect* effect, bool program) {
  HiddenNativeEditor hidden;
  const FileTypeCode type = program ? kProgramType : kBankType;
  char path[kFormatCapacity] = {};
  if (ChooseFileToSave(nullptr, "Save Vst file", path, {type}) == 0) return;
  char typed[kFormatCapacity];
  PathOfType(path, type, typed);
  FileObject file;
  file.SetName(typed);
  IgnoreOutcome(file.SetType(type), "refused only while the file is open, which it is not here");
  if (WritePresetFile(effect, file, program) == 0) ShowBriefMessage("Vst file not saved");
}

}  // namespace

std::int32_t MenuParameter(std::int32_t lastTouched, std::int32_t parameterCount) {
  // With 10 parameters, 5 stays 5 while 10 and -1 give 0; with 100 parameters, 70 still gives 0,
  // as it lies beyond the recordable range. The result is 0 even when there are no parameters, so
  // it is no proof that one exists.
  return lastTouched < 0 || lastTouched >= parameterCount || lastTouched >= kRecordableEffectParams ? 0 : lastTouched;
}

void RunVstOptionsMenu(FxOptionsPanel& panel, AudioPlugIn& instance) {
  vst::AEffect* effect = VstEffectOf(instance);
  if (effect == nullptr) return;
  if ((effect->flags & vst::effFlagsIsSynth) != 0) {
    ShowMessage("Only FX here\nSynths are in the Synth Rack");
    return;
  }
  // Fixed once for the whole menu: the captions and the MIDI actions then mean the same parameter,
  // even if another one is touched while the menu is open. It counts from 0; kOwnParam is added
  // where the instance's numbering is needed.
  const std::int32_t p = MenuParameter(LastTouchedParameter(), effect->numParams);
  const char* name = GetEffectParamName(instance, p + kOwnParam);
  // A parameter may have no name; the captions then show empty quotes.
  if (name == nullptr) name = "";
  char assign[kFormatCapacity];
  char write[kFormatCapacity];
  Format("Assign MIDI Controller to '%s'", assign, name);
  Format("Write '%s' into Composition", write, name);
  const Rect& button = panel.places.button;
  // The button's place is relative to the panel, so the panel's own position is added; the menu
  // opens at the button's lower edge.
  const std::int32_t y = panel.Bounds().top + button.Bottom();
  const std::int32_t x = panel.Bounds().left + button.left;
  // The rows point at the two captions and capture locals by reference, so they must not be kept
  // beyond this call.
  const MenuRow rows[] = {
      {"Choose Program", [&] { ChooseVstProgram(y, x, instance); }},
      {"Rename Program", [&] { RenameProgram(effect); }},
      {"#"},
      {"Load Bank / Program", [&] { LoadPresetFile(effect); }},
      {"Save Bank (.Fxb)", [&] { SavePresetFile(effect, false); }},
      {"Save Program (.Fxp)", [&] { SavePresetFile(effect, true); }},
      {"#"},
      {assign,
       [&] { AssignMidiController(kAssignController, panel.destination, kControllerEvent, p + kOwnParam, -1.0); }},
      {write,
       [&] {
         // The value is read when the row is chosen, not when the menu opens, so a parameter that
         // moved in between is written as it stands now.
         AssignMidiController(kWriteValue, panel.destination, kControllerEvent, p + kOwnParam,
                              GetEffectParam(instance, p + kOwnParam));
       }},
      {"#"},
      {"CPU Weight ...", [&] { MeasurePlugInCpuWeight(instance); }},
  };
  PopUpRowsAt(y, x, nullptr, rows);
}

}  // namespace velto
