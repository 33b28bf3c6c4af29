#pragma once
// The Patch Editor: the Sound Frame's window of the project's patches. At
// the left the patch list; beside it the Wave, Start, Loop, End and Output
// fields with the jumps to the sample editor and the mixing desk, the Play
// button and "Options"; at the right the Pitch, Volume, Release, Filter and
// Portamento faders over the Panning fader. It shows the project's edited
// patch and takes a change of it over at the next POLL; with no patch left
// the Sound Frame shows its empty page.
#include <array>
#include <cstdint>
#include <optional>

#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/Fader.h"
#include "sound/SoundWindow.h"
#include "model/base/UserFuncCodes.h"
#include "sound/patch/PatchValues.h"

namespace velto {

struct Patch;
struct Wave;

inline constexpr FourCC kPatchListCode = MakeCode("PACH");

enum PatchField : int { kWaveField, kStartField, kLoopField, kEndField, kOutputField, kPatchFieldCount };

class PatchEditorWindow final : public SoundWindow {
 public:
  PatchEditorWindow();
  std::int32_t Draw(FourCC code) override;
  bool FollowEdited() override;

  std::array<Updater, kPatchFieldCount> fields;
  std::array<Fader, kPatchFaderCount> faders;
  Button waveJump;  // WLAB
  Button mixJump;   // AMIX
  Button play;      // PLAY
  Button options;   // XTRA
  Patch* shown = nullptr;
  std::uint8_t playLit = 0;

 private:
  void ForgetShown() override { shown = nullptr; }
  bool UsesKey(const InputEvent& event) const override;
  void HandleOwnInput() override;
  void HandleListMessage() override;
  bool HandleOwnMessage() override;
  void Refresh() override;
  void EditLayouts() override;
};

PatchEditorWindow& ThePatchEditor();

// Shows the edited patch in the Sound Frame (making the first patch, or a
// new one, edited when there is none); `restore` brings a minimised frame
// back. "No current Patch" when no patch can be had.
void OpenPatchEditor(bool restore);
// Lays the window out for the client size; empties it for a size <= 0.
void LayOutPatchEditor(std::int32_t height, std::int32_t width);
// The window's title: "Patch Editor : <patch>".
const char* PatchEditorTitle();
// The faders set from the shown patch without telling anyone.
void SetPatchFadersFromPatch(PatchEditorWindow& window);
// A fader moved to `value`: into the patch, and recorded while recording.
void MovePatchFader(PatchEditorWindow& window, int fader, std::int32_t value);

// ---- the patch operations other windows use
// Plays the patch until the mouse button and the Tab key are let go.
void PreviewPatch(Patch* patch);
// Gives the patch another wave while its voices are held; with `reset` the
// start, loop and end become unset.
void SetPatchWave(Patch* patch, Wave* wave, bool reset);
// Reads the wave again from its file and gives it back to the patches that
// used it, with its locators; false for an internal wave or a failed load.
bool ReloadPatchWave(Wave* wave);
// The pitch ratio that makes the patch's sound last the loop length the
// user enters; none when cancelled or when the wave's rate or the tempo
// leaves no answer.
std::optional<std::uint32_t> PitchLoopDialog(Patch* patch);

// ---- Options
void RunPatchOptions(PatchEditorWindow& window);
// The switches of "Update selected patches", in the dialog's order.
struct PatchUpdateSwitches {
  bool output = false, pitch = false, volume = false, release = false, filter = false, portamento = false,
       pan = false;
  bool Any() const { return output || pitch || volume || release || filter || portamento || pan; }
};
// Copies the switched values of `source` into every selected patch of its
// project: how many were selected.
std::int32_t UpdateSelectedPatches(const Patch& source, const PatchUpdateSwitches& switches);

// The user function SDAE.
void InstallPatchEditorAction();

}  // namespace velto
