/*
 * Opens, reads, writes and closes the one file of the running load or save, which TheLoadSave()
 * holds together with the version, time factor and tables of that operation. The open calls set
 * the name and the big-endian order before they open; the typed reads and writes then hand their
 * outcome to CheckRead or Check, which turn a failure into a FileUnwind. Opening for reading also
 * records readSize, from which BytesLeft and RequireBytes bound counts and skips. ScaleTicks and
 * DecodeOldDestination turn stored times and ids into current ones.
 */
#include "files/streams/LoadSave.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "platform/system/StopSignals.h"

namespace velto {

LoadSaveState& TheLoadSave() {
  static LoadSaveState state;
  return state;
}

// The pointers are dropped without freeing what they point to. The version, time factor, target
// and notInstalled keep their values, and of the notepad only the flag is reset.
void ClearLoadSaveTables() {
  LoadSaveState& state = TheLoadSave();
  state.compositions.clear();
  state.sequences.clear();
  for (int i = 0; i < 128; ++i) state.midiPlayerMap[i] = i;
  // Slots that no stored patch or program settles keep their ids as stored.
  std::fill(std::begin(state.patchMap), std::end(state.patchMap), -1);
  std::fill(std::begin(state.programMap), std::end(state.programMap), -1);
  std::memset(state.storedWaves, 0, sizeof state.storedWaves);
  state.partRefs.clear();
  state.storedGrid = 0;
  state.hasNotepad = false;
}

namespace {

const char* FaultMessage(FourCC code) {
  switch (code) {
    case kReadFault: return "Read error";
    case kWriteFault: return "Write error";
    case kFormatFault: return "File Format error";
    case kPositionFault: return "File positioning error";
    default: return "Some file error";
  }
}

FileObject& File() { return TheLoadSave().file; }

void Check(Outcome result, FourCC fault) {
  if (Failed(result)) FileError(fault);
}

// Reads look at the stop signal now and then, so a long load never keeps a
// program that was asked to end: the load stops as a cancelled one does.
// Saves are never stopped half-way.
constexpr std::uint32_t kReadsBetweenStopChecks = 4096;

// Check comes first, so a failed read is reported and not counted. The count runs on from one load
// to the next: the signal is looked at on reads 4096, 8192 and so on.
void CheckRead(Outcome result) {
  Check(result, kReadFault);
  static thread_local std::uint32_t reads = 0;
  if (++reads % kReadsBetweenStopChecks == 0 && platform::StopSignalReceived() != 0) Abort();
}

}  // namespace

// Names the file when there is one (a memory image has none), so the user
// knows which of the program's files is damaged, and the system's reason
// when it gave one (a full disk, a medium that went away).
void ShowFileError(FourCC code) {
  // Only the message is held back; FileError still unwinds after this return.
  if (TheLoadSave().quiet) return;
  const char* path = File().Name();
  if (path[0] == '\0') {
    UserError("%s", FaultMessage(code));
  } else {
    const bool systemFault = code == kReadFault || code == kWriteFault;
    UserError("%s in %s%s", FaultMessage(code), ShownFileName(path).text,
              systemFault ? File().FailureNote() : std::string());
  }
}

void FileError(FourCC code) {
  ShowFileError(code);
  throw FileUnwind{};
}

void Abort() { throw FileUnwind{}; }

void ExpectCode(FourCC code) {
  if (ReadCode() != code) FileError(kFormatFault);
}

FourCC ReadCode() {
  FourCC code = 0;
  CheckRead(File().ReadCode(code));
  return code;
}

std::int32_t ReadSignedByte() {
  std::int8_t value = 0;
  CheckRead(File().ReadByte(value));
  return value;
}

// The byte arrives sign-extended and the cast undoes that: a stored 0xF0 is read as -16 and
// returned as 240.
std::uint8_t ReadUnsignedByte() { return static_cast<std::uint8_t>(ReadSignedByte()); }

std::int32_t ReadSignedWord() {
  std::int16_t value = 0;
  CheckRead(File().ReadWord(value));
  return value;
}

std::int32_t ReadLong() {
  std::int32_t value = 0;
  CheckRead(File().ReadLong(value));
  return value;
}

float ReadFloat() {
  float value = 0;
  CheckRead(File().ReadFloat(value));
  return value;
}

PlayerId ReadDestination() {
  if (TheLoadSave().fileVersion >= 89) return static_cast<PlayerId>(ReadLong());
  return DecodeOldDestination(static_cast<std::uint16_t>(ReadSignedWord()));
}

void ReadBytes(void* destination, std::uint32_t n) { CheckRead(File().Read(n, destination)); }

void ReadText(char* destination, int n) { CheckRead(File().ReadText(destination, n)); }

void Skip(std::uint32_t n) {
  RequireBytes(n);
  CheckRead(File().Skip(n));
}

bool OpenSharedFile(const char* path) {
  FileObject& file = File();
  file.SetName(path);
  file.SetByteOrder(ByteOrder::Big);
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  if (!Succeeded(file.OpenForReading())) {
    IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
    return false;
  }
  TheLoadSave().readSize = file.Size();
  return true;
}

bool SharedFileBeginsWith(FourCC code) {
  FileObject& file = File();
  FourCC found = 0;
  // The size is tested first, so a file under 4 bytes is not read and simply does not match. The
  // way back to 0 is tried even after a failed read.
  const bool read = TheLoadSave().readSize >= 4 && Succeeded(file.Seek(0)) && Succeeded(file.ReadCode(found));
  const bool back = Succeeded(file.Seek(0));
  return read && back && found == code;
}

bool CreateSharedFile(const char* path, FileTypeCode type, int overwrite) {
  FileObject& file = File();
  file.SetName(path);
  file.SetByteOrder(ByteOrder::Big);
  IgnoreOutcome(file.SetType(type), "refused only while the file is open, which it is not here");
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  if (Succeeded(file.Create(overwrite))) return true;
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return false;
}

bool OpenSharedImage(std::uint8_t* data, std::uint32_t size) {
  FileObject& file = File();
  file.SetName("");
  file.SetByteOrder(ByteOrder::Big);
  if (!Succeeded(file.UseMemoryImage(data, size, size)) || !Succeeded(file.Open())) return false;
  TheLoadSave().readSize = size;
  return true;
}

// The file is closed first because the buffer and the image can be given back only then. The
// outcome of the close is dropped, so a save that must know whether its file was put in place has
// to close it by itself.
void CloseSharedFile() {
  FileObject& file = File();
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  IgnoreOutcome(file.UseMemoryImage(nullptr, 0, 0), "refused only while the file is open, which it is not here");
}

void LimitCount(std::int32_t count, std::int32_t most, const char* message) {
  if (count < 0) FileError(kFormatFault);
  if (count <= most) return;
  Message("%s", message);
  Abort();
}

// An unusable size or position counts as 0 bytes left, so RequireBytes then refuses any n above 0.
std::uint32_t BytesLeft() {
  const std::int64_t size = TheLoadSave().readSize;
  const std::int64_t position = File().Tell();
  if (size < 0 || position < 0 || position > size) return 0;
  return static_cast<std::uint32_t>(size - position);
}

void RequireBytes(std::uint64_t n) {
  if (n > BytesLeft()) FileError(kReadFault);
}

Ticks ScaleTicks(std::int64_t value, bool always) {
  // Tested before scaling, so that a factor below 1 cannot turn an endless length into a finite
  // one.
  if (!always && value >= kEndless) return kEndless;
  const double scaled = static_cast<double>(value) * TheLoadSave().timeFactor;
  // Negative values are rounded by their magnitude: with factor 0.5, 3 gives 1.5 and then 2, and
  // -3 gives -2, where floor(x + 0.5) alone would give -1.
  const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
  // The limits are tested on the double, because casting one outside the integer's range is
  // undefined; such times stop at the nearest limit.
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<Ticks>(rounded);
}

Ticks ScaleEventPosition(std::int64_t value) {
  const Ticks position = ScaleTicks(value, false);
  // The sign is tested after scaling: -1 with factor 0.25 rounds to 0 and passes, -2 with factor 1
  // does not.
  if (position < 0) FileError(kFormatFault);
  return position;
}

void SetTicksPerQuarter(std::int32_t ticksPerQuarter) {
  // A time base of 0 or less has no conversion: the file is broken.
  if (ticksPerQuarter <= 0) FileError(kFormatFault);
  TheLoadSave().timeFactor = static_cast<double>(kTicksPerBeat) / ticksPerQuarter;
}

PlayerId DecodeOldDestination(std::uint16_t code) {
  // These codes have 15 in their top four bits, which the switch answers with NoPlayerId, so the
  // first two must be picked out before it.
  if (code == 0xF000) return MidiInputPlayerId;
  if (code == 0xF001) return OwnPlayerId;
  if (code == 0xFFFF) return NoPlayerId;
  const std::uint32_t low = code & 0xFFFu;
  switch (code >> 12) {
    case 0: return MakePlayerId(kMidiPlayerKind, low);
    case 1: return MakePlayerId(kPatchKind, low);
    case 2: return MakePlayerId(kProgramKind, low);
    // The low 5 bits are the slot and the 7 above them the strip. Code 0x3045 has slot 5 and strip
    // 2, which become 0x205; a slot of 31 stands for the strip itself.
    case 3: {
      const std::uint32_t slot = (low & 0x1F) == 31 ? kMixerStripItself : (low & 0x1F);
      return MakePlayerId(kMixerKind, ((low >> 5) << 8) | slot);
    }
    case 4: return MakePlayerId(kSynthRackKind, low);
    default: return NoPlayerId;
  }
}

void WriteCode(FourCC code) { Check(File().WriteCode(code), kWriteFault); }
void WriteByte(std::int32_t value) { Check(File().WriteByte(value), kWriteFault); }
void WriteWord(std::int32_t value) { Check(File().WriteWord(value), kWriteFault); }
void WriteLong(std::uint32_t value) { Check(File().WriteLong(value), kWriteFault); }
void WriteFloat(float value) { Check(File().WriteFloat(value), kWriteFault); }
void WriteBytes(const void* source, std::uint32_t n) { Check(File().Write(n, source), kWriteFault); }
void WriteText(const char* text) { Check(File().WriteText(text, -1), kWriteFault); }

// The size must be from 1 to 256, the room in the local field. At most size - 1 characters are
// taken: a text of 20 in a field of 16 keeps 15 and a 0. A null text gives all zeros.
void WriteFixedText(const char* text, int size) {
  char field[256] = {};
  const std::size_t length = text == nullptr ? 0 : strnlen(text, static_cast<std::size_t>(size - 1));
  std::memcpy(field, text, length);
  WriteBytes(field, static_cast<std::uint32_t>(size));
}

void ReadFixedText(char* destination, int size) {
  ReadBytes(destination, static_cast<std::uint32_t>(size));
  destination[size - 1] = '\0';
}

// Goes out as plain bytes, without the big-endian order that WriteLong follows, so only ReadRaw4
// gets the value back.
void WriteRaw4(std::uint32_t value) { WriteBytes(&value, 4); }

std::uint32_t ReadRaw4() {
  std::uint32_t value = 0;
  ReadBytes(&value, 4);
  return value;
}

std::int32_t Tell() {
  const std::int32_t position = File().Tell();
  if (position < 0) FileError(kPositionFault);
  return position;
}

void Seek(std::int32_t position) { Check(File().Seek(position), kPositionFault); }

}  // namespace velto
