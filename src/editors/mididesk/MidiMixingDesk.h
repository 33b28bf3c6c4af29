#pragma once
// The MIDI Mixing Desk: the Sound Frame's window for one MIDI player or
// Synth Rack instrument. A Player field, an XProgram field that selects a
// program of the player's list, and eight vertical faders that send the
// controllers of the project's five pages ("General Midi", "User A" to
// "User D"; the eighth fader of the first page is pitch bend). Every move
// is sent at once and recorded while recording runs.
#include <array>
#include <cstdint>
#include <vector>

#include "controls/updaters/Updater.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/Fader.h"
#include "gui/objects/Iactor.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Event.h"
#include "model/objects/PlayerId.h"
#include "shell/fields/ProgramField.h"

namespace velto {

struct Project;

inline constexpr std::int32_t kDeskFaders = 8;
inline constexpr std::int32_t kDeskPages = 5;
inline constexpr std::int32_t kPitchBendFader = 7;  // on the first page
inline constexpr std::int32_t kNoDeskController = -1;
inline constexpr std::array<const char*, kDeskPages> kDeskPageNames{"General Midi", "User A", "User B", "User C",
                                                                    "User D"};

class MidiMixingDesk final : public Iactor {
 public:
  MidiMixingDesk();
  std::int32_t Draw(FourCC code) override;
  std::int32_t HandleEvent() override;
  std::int32_t Query(FourCC code, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override;

  PlayerId player = 0;
  XProgramValue xprogram{};  // the entry and the bytes that select it
  std::int16_t page = 0;
  std::uint8_t followCurrentPlayer = 255;
  std::int32_t labelWidth = -1;
  Updater playerField;
  Updater xprogramField;
  std::array<Fader, kDeskFaders> faders;
  std::array<std::int32_t, kDeskFaders> controllers{};  // kNoDeskController: pitch bend
  Button pageButton;
  Button optionsButton;
};

MidiMixingDesk& TheMidiMixingDesk();
// SDMM: the desk hosted in the Sound Frame on the desk's player.
void OpenMidiMixingDesk(bool restore);
void InstallMidiMixingDeskActions();
// 0xFF000000 stands for the project's current MIDI player, or the first
// MIDI player there is, or no player ("No Player") without any.
void SetMixingDeskStripPlayer(PlayerId player);
// The desk opened on one Synth Rack instrument (kind 4, channel 0) instead
// of the current MIDI player.
void OpenMidiMixingDeskOn(PlayerId instrument);

// ---- what the faders are (the handler and tests use these)
// The controller of fader `index` on `page` from the project's table (held
// to 0..127), or kNoDeskController for the pitch-bend fader.
std::int32_t DeskFaderController(const Project& project, std::int32_t page, std::int32_t index);
// A fader's value (held to 0..127) as the message it sends: its event type
// and MIDI word.
struct DeskMessage {
  std::int32_t type;
  std::uint32_t word;
};
DeskMessage DeskFaderMessage(std::int32_t controller, std::int32_t value);
// The entries of a fader label's pop-up.
std::vector<const char*> DeskLabelMenu(std::int32_t page, std::int32_t index);
// A fader moved: sent to the desk's player at once, recorded while recording.
void MoveDeskFader(MidiMixingDesk& desk, std::int32_t index, std::int32_t value);
void ChooseDeskPage(MidiMixingDesk& desk, std::int32_t page);
// The faders and the XProgram field laid out anew for the player and page.
void RebuildDeskStrips(MidiMixingDesk& desk);
// The XProgram event (type 6) of the desk's player and XProgram field: the
// selecting bytes as its data word, the entry as its second word.
Event DeskXProgramEvent(const MidiMixingDesk& desk);
// The XProgram field's choice sent (unless the field sent it itself) and
// recorded while recording.
void SendDeskXProgram(MidiMixingDesk& desk);
// Options "Write XProgram into Composition": true when it was written.
bool WriteDeskXProgram(MidiMixingDesk& desk);

}  // namespace velto
