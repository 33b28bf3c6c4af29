#pragma once
// The Program Editor: the Sound Frame's window of the project's programs.
// At the left the program list; beside it the "Modus" field and "Options";
// under them, for a "Quad Layer" program, the four layer rows (sound and
// key offset), or for a "Split 128" program a strip of 36 keys with the
// fields of the current key's zone ("Key Label", "Player" with its key,
// "Default Length"), the key-group arrows, the jump to the zone's sound and
// the zone's mute and solo switches. It follows the edited program at each
// POLL; with no program left the Sound Frame shows its empty page.
#include <array>
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "gui/regions/Rect.h"
#include "model/base/UserFuncCodes.h"
#include "shell/sounds/SoundList.h"
#include "sound/SoundWindow.h"

namespace velto {

struct Program;

inline constexpr FourCC kProgramListCode = MakeCode("PROG");
// What a zone may play: MIDI players, patches, Synth Rack instruments or nothing.
inline constexpr std::uint32_t kZoneSounds = kListMidiPlayers | kListPatches | kListSynthRack | kListNoPlayer;

// The fields besides "Modus": four layer rows of two, or the zone's four.
enum ProgramField : int { kLayerSound0, kLayerKey0, kLayerSound1, kLayerKey1, kLayerSound2, kLayerKey2,
                          kLayerSound3, kLayerKey3, kProgramFieldCount };
enum ZoneField : int { kKeyLabelField, kPlayerField, kZoneKeyField, kDefaultLengthField, kZoneFieldCount };

class ProgramEditorWindow final : public SoundWindow {
 public:
  ProgramEditorWindow();
  std::int32_t Draw(FourCC code) override;
  bool FollowEdited() override;

  Updater modus;
  std::array<Updater, kProgramFieldCount> fields;
  Button keysDown;  // KALF
  Button keysUp;    // KARG
  Button jump;      // JUMP
  Button options;   // XTRA
  Button mute;      // MUTE
  Button solo;      // SOLO
  Rect strip;       // the key strip, empty outside "Split 128"
  Program* shown = nullptr;
  std::int32_t drawnKey = -1;
  // What the editor remembers between openings while the program runs.
  struct Choices {
    std::int32_t currentKey = 60;  // the key the "Split 128" view edits, 0..127
  } choices;

 private:
  void ForgetShown() override { shown = nullptr; }
  bool UsesKey(const InputEvent& event) const override;
  void HandleOwnInput() override;
  void HandleListMessage() override;
  void Refresh() override;
  void EditLayouts() override;
};

ProgramEditorWindow& TheProgramEditor();

// The key the "Split 128" view edits, 0..127; kept between openings.
inline std::int32_t& ProgramCurrentKey() { return TheProgramEditor().choices.currentKey; }
// What the editor remembers, as a new run starts it: key 60 current.
void ForgetProgramEditorChoices();

// Shows the edited program in the Sound Frame (the first, or a new one
// named "Unnamed", when there is none); "No current Program" when none can
// be had.
void OpenProgramEditor(bool restore);
void LayOutProgramEditor(std::int32_t height, std::int32_t width);
const char* ProgramEditorTitle();
// Makes `key` current (held to 0..127) and redraws what shows it.
void SetProgramCurrentKey(ProgramEditorWindow& window, std::int32_t key);
// Changes the shown program's modus, asking first when it has zones: true
// when it changed.
bool ChangeProgramModus(ProgramEditorWindow& window, std::int32_t modus);
// The key of the strip under a window point, or -1.
std::int32_t StripKeyAt(const ProgramEditorWindow& window, std::int32_t y, std::int32_t x);
// The zone the "Split 128" view edits, or null.
struct ProgramZone;
ProgramZone* CurrentZone(ProgramEditorWindow& window);

void RunProgramOptions(ProgramEditorWindow& window);
void AssignRangeDialog(ProgramEditorWindow& window);
void CopyRangeDialog(ProgramEditorWindow& window);

// The user function SDOE.
void InstallProgramEditorAction();

}  // namespace velto
