/*
 * Keeps the table of MIDI players in a settings file of its own. Reading works from that file or
 * from an image in memory; both are opened as the shared file of TheLoadSave() and then take the
 * same path through ReadOpenedPlayers. A record is a fixed run of fields, and the version word
 * tells how long its last text is. Saving writes one record for every place in the table and keeps
 * the old file if anything fails.
 */
#include <algorithm>
#include <cstring>

#include "files/streams/LoadSave.h"
#include "files/projects/ProjectChunks.h"
#include "files/audio/SoundFiles.h"
#include "model/objects/MidiPlayerTable.h"

namespace velto {
namespace {

// The user's own players, beside the settings.
constexpr const char* kPlayersPath = "@UF\\Midiplayers.Set";
constexpr FileTypeCode kSettingsType = MakeCode("SET");
constexpr int kOutputPortCount = 8;

std::int8_t Clamped127(std::int32_t value) { return static_cast<std::int8_t>(std::clamp(value, -127, 127)); }

// One record into a copy; the player changes only when the record was whole.
MidiPlayer ReadPlayerRecord(int version) {
  MidiPlayer player{};
  ReadFixedText(player.name, sizeof player.name);
  // Values from the file are brought into range on reading: port 10 becomes 10 % 8 = 2, and the
  // channel keeps its low four bits.
  player.outputPort = static_cast<std::int8_t>(ReadSignedByte() % kOutputPortCount);
  player.outputChannel = static_cast<std::uint8_t>(ReadUnsignedByte() & 0x0F);
  player.transpose = Clamped127(ReadSignedByte());
  player.velocity = Clamped127(ReadSignedByte());
  ReadBytes(player.pass, sizeof player.pass);
  player.spare = ReadUnsignedByte();
  ReadBytes(player.controllerMap, sizeof player.controllerMap);
  // Version 0 stored this name in 16 bytes. Reading the present size there would run into the next
  // record.
  ReadFixedText(player.xProgramList, version == 0 ? 16 : static_cast<int>(sizeof player.xProgramList));
  player.loadedList = 255;
  return player;
}

// The fields follow the order of ReadPlayerRecord. The last text is written at full size, so the
// file's version word must not be 0.
void WritePlayerRecord(const MidiPlayer& player) {
  WriteFixedText(player.name, sizeof player.name);
  WriteByte(player.outputPort);
  WriteByte(player.outputChannel);
  WriteByte(player.transpose);
  WriteByte(player.velocity);
  WriteBytes(player.pass, sizeof player.pass);
  WriteByte(player.spare);
  WriteBytes(player.controllerMap, sizeof player.controllerMap);
  WriteFixedText(player.xProgramList, sizeof player.xProgramList);
}

void ReadPlayersBody() {
  ExpectCode(kFileMark);
  ExpectCode(kPlayersChunk);
  const std::int32_t version = ReadSignedWord();
  if (version != 0 && version != 1) return;
  // A count beyond the table is cut to its size and the surplus records are not read; a negative
  // one counts as 0.
  const std::int32_t count = std::clamp<std::int32_t>(ReadSignedWord(), 0, kMidiPlayerCount);
  for (int i = 0; i < count; ++i) {
    const MidiPlayer player = ReadPlayerRecord(version);
    if (MidiPlayer* record = MidiPlayerAt(i)) *record = player;
  }
  // Places the file has no record for lose their name, so no player from before the load stays
  // visible there.
  for (int i = count; i < kMidiPlayerCount; ++i) {
    if (MidiPlayer* record = MidiPlayerAt(i)) record->name[0] = '\0';
  }
}

// Reads the opened shared file; closes it. A damaged file counts as none,
// so start-up falls back to the default players instead of running with
// whatever part of the table the file held.
Outcome ReadOpenedPlayers() {
  // Success is set only after the whole body was read; an unwind on the way leaves it false. The
  // file is closed in both cases.
  TheLoadSave().success = false;
  try {
    ReadPlayersBody();
    TheLoadSave().success = true;
  } catch (const FileUnwind&) {
  }
  CloseSharedFile();
  return OutcomeOf(TheLoadSave().success);
}

}  // namespace

Outcome ReadMidiPlayers() { return OpenSharedFile(kPlayersPath) ? ReadOpenedPlayers() : Outcome::Failed; }

Outcome ReadMidiPlayersImage(std::uint8_t* data, std::uint32_t size) {
  return OpenSharedImage(data, size) ? ReadOpenedPlayers() : Outcome::Failed;
}

void SaveMidiPlayers() {
  if (!CreateSharedFile(kPlayersPath, kSettingsType, -1)) return;
  FileObject& file = TheLoadSave().file;
  TheLoadSave().fileVersion = kMidiPlayersFileVersion;
  try {
    WriteCode(kFileMark);
    WriteCode(kPlayersChunk);
    WriteWord(kMidiPlayersFileVersion);
    WriteWord(kMidiPlayerCount);
    for (int i = 0; i < kMidiPlayerCount; ++i) {
      const MidiPlayer* player = MidiPlayerAt(i);
      // A missing player is written as a blank record, because the count written above promises
      // one for every place.
      WritePlayerRecord(player != nullptr ? *player : MidiPlayer{});
    }
    IgnoreOutcome(file.Close(), "a failed close told the user and kept the old file");
  } catch (const FileUnwind&) {
    IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
  }
  // The buffer can be given back only after Close or Abandon has ended the use of the file.
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
}

}  // namespace velto
