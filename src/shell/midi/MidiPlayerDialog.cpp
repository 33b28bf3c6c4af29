// The "MIDI Player" dialog of the MIDI Players window's Edit button.
#include "shell/midi/MidiPlayerDialog.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/XProgramList.h"
#include "shell/fields/MusicalFields.h"

namespace velto {
namespace {

constexpr std::int32_t kNameLength = kMidiPlayerNameSize - 1;
constexpr std::int32_t kMostShift = 127;
constexpr std::int32_t kLastChannel = 15;
constexpr std::array<const char*, 5> kPassLabels = {"Notes", "Poly Pressure", "Program Changes", "After Touch",
                                                    "Pitch Bend"};

// The record keeps its channel and switches unsigned; a byte field edits
// the same byte as a signed one.
std::int8_t* AsFieldByte(std::uint8_t& byte) { return reinterpret_cast<std::int8_t*>(&byte); }

void AddPlayerFields(FramedUpdate& dialog, MidiPlayer& player) {
  InitTextField(*AddUpdater(dialog), "Name", player.name, kNameLength);
  // A port that is not open now (its device unplugged) stays a value the
  // field holds, shown as unknown, so that OK does not move the player to
  // another port the user never chose.
  Updater& port = InitPortField(*AddUpdater(dialog), "Output Port", &player.outputPort);
  port.maximum = std::max(port.maximum, std::int32_t{player.outputPort});
  InitByteFieldFromOne(*AddUpdater(dialog), "Output Channel", AsFieldByte(player.outputChannel), 0, kLastChannel);
  InitByteField(*AddUpdater(dialog), "Transpose", &player.transpose, -kMostShift, kMostShift);
  InitByteField(*AddUpdater(dialog), "Velocity", &player.velocity, -kMostShift, kMostShift);
  for (std::size_t i = 0; i < kPassLabels.size(); ++i) {
    InitByteSwitchField(*AddUpdater(dialog), kPassLabels[i], AsFieldByte(player.pass[i]));
  }
}

}  // namespace

void RunMidiPlayerDialog(MidiPlayer* player, const char* lists, std::int32_t rows, std::int32_t* chosen) {
  if (player == nullptr) return;
  const bool withLists = lists != nullptr && rows > 0 && chosen != nullptr;
  // The names live in a handle of the object memory, which may move while
  // the dialog runs: the field shows a copy.
  const std::vector<char> names =
      withLists ? std::vector<char>(lists, lists + static_cast<std::size_t>(rows) * kXProgramTextSize)
                : std::vector<char>{};
  // The field counts "Default" as -1 and the files from 0.
  std::int32_t list = withLists ? std::clamp(*chosen, 0, rows - 1) - 1 : -1;
  // Cancel gives back the record as it came, also values no field can show
  // (a port that is not open now, a transpose of -128), which the fields'
  // own restoring would bring into their range.
  const MidiPlayer before = *player;
  FramedUpdate dialog;
  AddPlayerFields(dialog, *player);
  if (withLists) {
    InitIntListFieldWithNone(*AddUpdater(dialog), "XProgramList", &list, names.data(), rows, kXProgramTextSize, 0);
  }
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) {
    *player = before;
    return;
  }
  if (withLists) *chosen = list + 1;
}

void MidiPlayerDialogForModel(MidiPlayerDialogSeams& seams) { seams.edit = RunMidiPlayerDialog; }

}  // namespace velto
