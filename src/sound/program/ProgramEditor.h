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

#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "gui/regions/Rect.h"
#include "gui/objects/Iactor.h"
#include "model/base/UserFuncCodes.h"
#include "shell/sounds/SoundList.h"

namespace velto {

struct Program;

inline constexpr FourCC kProgramListCode = MakeCode("PROG");
// What a zone may play: MIDI players, patches, Synth Rack instruments or nothing.
inline constexpr std::uint32_t kZoneSounds = kListMidiPlayers | kListPatches | kListSynthRack | kListNoPlayer;

// The fields besides "Modus": four layer rows of two, or the zone's four.
enum ProgramField : int { kLayerSound0, kLayerKey0, kLayerSound1, kLayerKey1, kLayerSound2, kLayerKey2,
                          kLayerSound3, kLayerKey3, kProgramFieldCount };
enum ZoneField : int { kKeyLabelField, kPlayerField, kZoneKeyField, kDefaultLengthField, kZoneFieldCount };

class ProgramEditorWindow final : public Iactor {
 public:
  ProgramEditorWindow();
  std::int32_t Draw(FourCC code) override;
  std::int32_t HandleEvent() override;
  std::int32_t Query(FourCC, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return 0; }

  Chooser list;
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
};

ProgramEditorWindow& TheProgramEditor();

// The key the "Split 128" view edits, 0..127; kept between openings.
extern std::int32_t ProgramCurrentKey;

// Shows the edited program in the Sound Frame (the first, or a new one
// named "Unnamed", when there is none); "No current Program" when none can
// be had.
void OpenProgramEditor(bool restore);
void LayOutProgramEditor(std::int32_t height, std::int32_t width);
const char* ProgramEditorTitle();
// The follow rule; false (and the Sound Frame emptied) without a program.
bool FollowEditedProgram(ProgramEditorWindow& window);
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
