// The MIDI Players window, the New MIDI Player(s) dialog and the default
// players of the first start.
#include "shell/midi/MidiPlayersWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/dialogs/ListDialog.h"
#include "files/audio/SoundFiles.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/system/PlatformIds.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/XProgramList.h"
#include "realtime/door/Devices.h"
#include "shell/midi/ControllerMapping.h"
#include "shell/fields/MusicalFields.h"

namespace velto {
namespace {

constexpr FourCC kNewCode = MakeCode("NEW");
constexpr FourCC kEditCode = MakeCode("UPD");
constexpr FourCC kDeleteCode = MakeCode("DEL");
constexpr FourCC kControllersCode = MakeCode("CNTL");
constexpr std::int32_t kTypedNameLength = 12;
constexpr std::int32_t kListLetters = 20;
constexpr std::int32_t kListMargin = 16;

// Players with an empty name get no row, so they cannot be selected in the window although they
// occupy a place in the table.
void FillPlayers(ChooserEntries& list) {
  for (std::int32_t i = 0; i < kMidiPlayerCount; ++i) {
    const MidiPlayer* player = MidiPlayerAt(i);
    if (player == nullptr || player->name[0] == '\0') continue;
    ChooserEntry entry;
    StrCopy(player->name, entry.text.data(), kMidiPlayerNameSize - 1);
    // The row carries the table index, which lets CurrentRowPlayer find the record whatever order
    // the rows are shown in.
    entry.value = i;
    AddChooserEntry(list, entry);
  }
}

// The player of the current row, or null.
MidiPlayer* CurrentRowPlayer(ListDialog& dialog) {
  ChooserEntry entry;
  if (!GetCurrentChooserEntry(dialog.list, entry)) return nullptr;
  return MidiPlayerAt(entry.value);
}

void RefillPlayers(ListDialog& dialog) { ScrollChooserToCurrent(dialog.list, false); }

// Insert counts on every platform; N needs Command on the Mac and Control elsewhere, so a plain N
// is not taken as New.
bool IsNewKey() {
  if (IsKey(kKeyInsert) != 0) return true;
  if (CurrentKey() != 'N') return false;
  return PlatformCode == MakeCode("MAC") ? CurrentEvent.cmd != 0 : CurrentEvent.control != 0;
}

void DeleteCurrent(ListDialog& dialog) {
  MidiPlayer* player = CurrentRowPlayer(dialog);
  if (player == nullptr) return;
  // The name is read from the record, so the question has to come before the deletion.
  Question_yn("Sure about deleting MIDI Player '%s' ?", player->name);
  if (AnswerKey() == kYesKey) DeleteMidiPlayer(player);
  RefillPlayers(dialog);
}

std::int32_t HandleMidiPlayersEvent(Frame& frame) {
  auto& dialog = static_cast<ListDialog&>(frame);
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    CloseIactor(dialog);
    return kHandled;
  }
  if (IsNewKey() || IsButtonEvent(static_cast<std::int32_t>(kNewCode)) != 0) {
    NewMidiPlayers();
    RefillPlayers(dialog);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0 || IsButtonEvent(static_cast<std::int32_t>(kDeleteCode)) != 0) {
    DeleteCurrent(dialog);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kEditCode)) != 0) {
    // With no current row the button does nothing but still counts as handled. The list is
    // refilled afterwards because the dialog can change the name shown in the row.
    if (MidiPlayer* player = CurrentRowPlayer(dialog)) {
      EditMidiPlayer(player);
      RefillPlayers(dialog);
    }
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kControllersCode)) != 0) {
    // The window edits the player's own map in place. No refill follows, since the row shows only
    // the name.
    if (MidiPlayer* player = CurrentRowPlayer(dialog)) EditControllerMapping(player->controllerMap);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("SystemMenu:MidiPlayers");
    return kHandled;
  }
  return kNotHandled;
}

void NamePlayer(MidiPlayer& player, const char* name) {
  // Clearing the whole field first leaves no remains of a longer earlier name behind the new
  // terminator.
  std::memset(player.name, 0, sizeof player.name);
  StrCopy(name, player.name, kMidiPlayerNameSize - 1);
}

// The short name of a port for its players; `edit` is asked once for all
// ports with names too long.
enum class LongNames { NotAsked, AutoRename, EditMyself };

// The choice is both read and written: the caller passes the same variable for each port, so the
// question appears at the first long name and its answer holds for the later ones. shortName needs
// room for 12 characters and the terminator.
void ShortPortName(const char* portName, LongNames& choice, char* shortName) {
  // The cut name is stored first. It is the final result for Auto Rename and the starting text of
  // the field for Edit Myself.
  StrCopy(portName, shortName, kTypedNameLength);
  if (std::strlen(portName) <= static_cast<std::size_t>(kTypedNameLength)) return;
  if (choice == LongNames::NotAsked) {
    const std::int32_t answer =
        Question({"Auto Rename", "Edit Myself"}, "Some MIDI port names are too long.\nWhat do you prefer ?");
    choice = answer == 0 ? LongNames::AutoRename : LongNames::EditMyself;
  }
  if (choice == LongNames::EditMyself) {
    FramedUpdate dialog;
    InitTextField(*AddUpdater(dialog), "Short name", shortName, kTypedNameLength);
    RunFramedUpdate(dialog, -1, -1, portName);
    shortName[kTypedNameLength] = '\0';
  }
  // A field left empty falls back to the cut port name, so the players do not end up with a bare
  // channel suffix.
  if (shortName[0] == '\0') StrCopy(portName, shortName, kTypedNameLength);
}

}  // namespace

// The highest number of the batch, not the channel's own, decides the padding, so that names sort
// in channel order up to 99. Channels 0 to 3 from index 1 give 1 to 4; channels 0 to 15 from index
// 1 reach 16, so channel 0 gets 01 and channel 9 gets 10.
void BatchPlayerName(const NewPlayerBatch& batch, std::int32_t channel, char* text) {
  char out[kFormatCapacity];
  if (batch.fromChannel == batch.toChannel) {
    Format("%s", out, batch.name);
  } else {
    const std::int32_t n = channel - batch.fromChannel + batch.firstIndex;
    // From index 95, channels 0 to 15 reach 110: channel 4 gets 99 and channel 5 gets 100.
    const std::int32_t highest = batch.toChannel - batch.fromChannel + batch.firstIndex;
    if (highest <= 9) {
      Format("%s%1i", out, batch.name, n);
    } else if (n > 99) {
      Format("%s%i", out, batch.name, n);  // all three digits: two would repeat earlier names
    } else if (n > 9) {
      Format("%s%2i", out, batch.name, n);
    } else {
      Format("%s0%1i", out, batch.name, n);
    }
  }
  StrCopy(out, text, kMidiPlayerNameSize - 1);
}

std::int32_t MakePlayerBatch(const NewPlayerBatch& batch) {
  std::int32_t made = 0;
  const std::int32_t from = std::clamp(batch.fromChannel, 0, 15);
  const std::int32_t to = std::clamp(batch.toChannel, 0, 15);
  // When the first channel lies above the last, the loop does not run and the result is 0.
  for (std::int32_t channel = from; channel <= to; ++channel) {
    MidiPlayer* player = NewMidiPlayer();
    if (player == nullptr) continue;
    char name[kMidiPlayerNameSize];
    BatchPlayerName(batch, channel, name);
    NamePlayer(*player, name);
    player->outputPort = static_cast<std::int8_t>(batch.port);
    player->outputChannel = static_cast<std::uint8_t>(channel);
    // The name is copied into the record, so the batch's pointer has to stay valid only during
    // this call. A null pointer is stored as an empty name, the same as no list.
    StrCopy(batch.xProgramList != nullptr ? batch.xProgramList : "", player->xProgramList, kXProgramNameSize - 1);
    ++made;
  }
  return made;
}

// "Default" and the names of the XProgramList files, 32 bytes a row; empty
// when they cannot be gathered.
std::vector<char> XProgramListNames() {
  Handle lists = nullptr;
  const std::int32_t rows = ListXProgramListFiles(&lists);
  if (lists == nullptr) return {};
  const auto* data = static_cast<const char*>((*lists)->Data());
  // The rows are copied out before the handle is freed, which gives the dialog field memory that
  // stays in place while it runs. A negative row count is treated as zero.
  std::vector<char> names(data, data + static_cast<std::size_t>(std::max(rows, 0)) * kXProgramTextSize);
  TheObjectMemory().FreeHandle(lists);
  return names;
}

void NewMidiPlayers() {
  const std::vector<char> lists = XProgramListNames();
  const auto rows = static_cast<std::int32_t>(lists.size() / kXProgramTextSize);
  NewPlayerBatch batch;
  // The field counts the first row, "Default", as -1 and the files from 0, so the row in the
  // buffer is always list + 1.
  std::int32_t list = -1;
  std::int8_t port = 0;
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Name", batch.name, kTypedNameLength);
  InitIntField(*AddUpdater(dialog), "First Index", &batch.firstIndex, 1, 99);
  InitPortField(*AddUpdater(dialog), "Midi-Port", &port);
  InitIntFieldFromOne(*AddUpdater(dialog), "From Channel", &batch.fromChannel, 0, 15);
  InitIntFieldFromOne(*AddUpdater(dialog), "To Channel", &batch.toChannel, 0, 15);
  if (rows > 0) {
    InitIntListFieldWithNone(*AddUpdater(dialog), "XProgramList", &list, lists.data(), rows, kXProgramTextSize, 0);
  }
  RunFramedUpdate(dialog, -1, -1, "New MIDI Player(s)");
  if (dialog.resultByte != kFramedUpdateOk) return;
  batch.port = port;
  // With list 0 the name starts at row 1, one row size into the buffer; -1 gives the empty name.
  // The pointer leads into lists, which lives until MakePlayerBatch has copied from it.
  batch.xProgramList = list >= 0 && list + 1 < rows ? lists.data() + (list + 1) * kXProgramTextSize : "";
  // SaveMidiPlayers is not called here; EditMidiPlayers calls it once its window has ended.
  MakePlayerBatch(batch);
  ReloadXProgramLists();
}

void MakeDefaultMidiPlayers() {
  // Clearing comes first so that the new players find the whole table free.
  EngineClearMidiPlayers();
  // Declared outside the port loop so that the question about long names is asked at most once.
  LongNames choice = LongNames::NotAsked;
  const std::int32_t ports = std::clamp(MidiOutputCount(), 0, kMidiOutputPortLimit);
  for (std::int32_t port = 0; port < ports; ++port) {
    char shortName[kFormatCapacity] = {};
    ShortPortName(MidiOutputName(port), choice, shortName);
    for (std::int32_t channel = 0; channel < 16; ++channel) {
      MidiPlayer* player = NewMidiPlayer();
      // Sixteen players a port fill the 128 places after eight ports; further requests then get
      // null and are passed over.
      if (player == nullptr) continue;
      char name[kFormatCapacity];
      // The channel is padded with a space to two places, as in "Port- 1" and "Port-16", which
      // adds three characters to the short name.
      Format("%s-%2i", name, shortName, channel + 1);
      NamePlayer(*player, name);
      player->outputPort = static_cast<std::int8_t>(port);
      player->outputChannel = static_cast<std::uint8_t>(channel);
    }
  }
  SaveMidiPlayers();
}

void EditMidiPlayers() {
  ListDialog dialog;
  ResetListDialog(dialog);
  dialog.list.sortMode = 'A';
  SetListDialogButtons(dialog, kSideButtons,
                       {{"New", static_cast<std::int32_t>(kNewCode)},
                        {"Edit", static_cast<std::int32_t>(kEditCode)},
                        {"Delete", static_cast<std::int32_t>(kDeleteCode)},
                        {"Controllers", static_cast<std::int32_t>(kControllersCode)}});
  SetListDialogButtons(dialog, MakeCode("BOTM"),
                       {{"OK", static_cast<std::int32_t>(kOkButtonCode)},
                        {"Help", static_cast<std::int32_t>(kHelpButtonCode)}});
  RunListDialog(dialog, -1, -1, LargeLettersWidth(kListLetters) + kListMargin, "MIDI Players", FillPlayers,
                HandleMidiPlayersEvent);
  FreeChooserEntries(dialog.list);
  // Creating, editing, deleting and mapping all act on the records at once, so a single save after
  // the window covers them. It also runs when the window is left with Escape.
  SaveMidiPlayers();
}

}  // namespace velto
