#pragma once
// The load/save layer: one shared file and one set of typed big-endian reads
// and writes that never return an error. A failed read or write shows its
// fixed message and unwinds (a thrown FileUnwind) to the start of the running
// load or save, which closes the file and frees what it built. Chunk readers
// and writers are therefore straight sequences of reads and writes.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/files/FileObject.h"
#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Composition;
struct Part;
struct Project;
struct Sequence;
struct Wave;

inline constexpr FourCC kLoadSaveModule = MakeCode("LDSV");
inline constexpr int kProjectFileVersion = 90;
inline constexpr int kOldestProjectVersion = 88;
// A project file counts its compositions and sequences in signed 16-bit
// words, and references name them by a 16-bit index: the reader takes as
// many as the writer can write, and the writer refuses more.
inline constexpr int kMaxCompositions = 32767;
inline constexpr int kMaxSequences = 32767;

// Codes of FileError.
inline constexpr FourCC kReadFault = MakeCode("READ");
inline constexpr FourCC kWriteFault = MakeCode("WRIT");
inline constexpr FourCC kFormatFault = MakeCode("FRMT");
inline constexpr FourCC kPositionFault = MakeCode("PSTN");

// Thrown by FileError and Abort; caught only at an operation's start.
struct FileUnwind {};

// A part whose stored sequence reference waits for the sequence table.
struct PendingPartRef {
  Part* part;
  std::uint32_t ref;
};

// The module state. One operation at a time uses it, on the GUI thread.
struct LoadSaveState {
  FileObject file;
  bool success = false;
  int fileVersion = kProjectFileVersion;
  double timeFactor = 1.0;
  Project* target = nullptr;
  // The compositions and sequences read so far, by their index in the file.
  // They grow with the file: a table of the largest count a file may hold
  // would be cleared, page by page, for every project read.
  std::vector<Composition*> compositions;
  std::vector<Sequence*> sequences;
  std::int32_t midiPlayerMap[128] = {};
  std::int32_t patchMap[1024] = {};
  std::int32_t programMap[128] = {};
  std::vector<PendingPartRef> partRefs;
  // The internal waves read so far, by the stored slot of the patch that held them.
  Wave* storedWaves[1024] = {};
  std::int32_t storedGrid = 0;
  std::int64_t readSize = 0;
  // The notepad text of the file, given to the program only when the load succeeds.
  char notepad[1024] = {};
  bool hasNotepad = false;  // size of the file being read, for bounding counts
  // Failures unwind without a message (a comparison, not a user's save).
  bool quiet = false;
  // No one may be asked (the work kept in the background, or as the display
  // closes): a changed wave of an audio file goes into the file itself, its
  // link and the user's audio file left as they are.
  bool unasked = false;
  // The plug-ins this read could not install ("VST PlugIn 'Name'"), told in
  // one message at its end: a project of many cannot bury the user in boxes.
  std::vector<std::string> notInstalled;
};
LoadSaveState& TheLoadSave();

// Notes `object` as the file's `index`-th of its kind (`index` within the
// file's count, which the reader has bounded).
template <class T>
void NoteReadObject(std::vector<T*>& table, std::int32_t index, T* object) {
  const auto slot = static_cast<std::size_t>(index);
  if (table.size() <= slot) table.resize(slot + 1, nullptr);
  table[slot] = object;
}

// The object read as the file's `index`-th of its kind; null when none was.
template <class T>
T* ReadObjectAt(const std::vector<T*>& table, std::uint32_t index) {
  return index < table.size() ? table[index] : nullptr;
}
// Clears the tables and maps; the MIDI-player map becomes the identity, so
// ids that the stored players do not settle keep their index.
void ClearLoadSaveTables();

// The project file to read: `path` itself, or (null or empty) the one the
// user chooses in the file dialog of `title` (256 bytes); false when none.
bool ChooseProjectToRead(const char* path, const char* title, char* chosen);

// Shows "Error : <message>" for the code and unwinds.
[[noreturn]] void FileError(FourCC code);
// Shows the message without unwinding.
void ShowFileError(FourCC code);
// Unwinds without a message.
[[noreturn]] void Abort();

// Gives the shared file the path, a buffer and opens it for reading; false
// when it does not open (the file layer has shown why).
bool OpenSharedFile(const char* path);
// The same over bytes in memory (the caller keeps them until the close).
bool OpenSharedImage(std::uint8_t* data, std::uint32_t size);
// Gives the shared file the path, the type (which sets the extension) and a
// buffer, and creates it: written under a temporary name, put in place by a
// successful close. `overwrite` as FileObject::Create. False when it fails.
bool CreateSharedFile(const char* path, FileTypeCode type, int overwrite);
// Closes the shared file and gives its buffer back.
void CloseSharedFile();
// Whether the open shared file begins with the code; it is left at its start.
bool SharedFileBeginsWith(FourCC code);

// ---- Reads (every failure is FileError READ) ----
void ExpectCode(FourCC code);
FourCC ReadCode();
std::int32_t ReadSignedByte();
std::uint8_t ReadUnsignedByte();
std::int32_t ReadSignedWord();
std::int32_t ReadLong();
float ReadFloat();
PlayerId ReadDestination();
void ReadBytes(void* destination, std::uint32_t n);
// A 0-terminated text; at most n characters kept (n + 1 bytes), the rest up to its 0 skipped.
void ReadText(char* destination, int n);
void Skip(std::uint32_t n);
// A count of objects read from the file, refused with `message` when it is
// above `most`, as damage ("File Format error") when negative; the load then
// ends.
void LimitCount(std::int32_t count, std::int32_t most, const char* message);
// Bytes left between the position and the end of the file.
std::uint32_t BytesLeft();
// Fails with READ unless n more bytes exist: bounds counts taken from the file.
void RequireBytes(std::uint64_t n);

// Time conversion with the current time factor: half values round away from
// zero, so negative times survive any number of cycles. Without `always`
// 0x7FFFFFF and above stay endless.
Ticks ScaleTicks(std::int64_t value, bool always);
// A stored event position, scaled; a negative one (no event lies before the
// start) is a damaged file: File Format error.
Ticks ScaleEventPosition(std::int64_t value);
void SetTicksPerQuarter(std::int32_t ticksPerQuarter);
// The PlayerId of a version-88 coded destination.
PlayerId DecodeOldDestination(std::uint16_t code);

// ---- Writes (every failure is FileError WRIT) ----
void WriteCode(FourCC code);
void WriteByte(std::int32_t value);
void WriteWord(std::int32_t value);
void WriteLong(std::uint32_t value);
void WriteFloat(float value);
void WriteBytes(const void* source, std::uint32_t n);
void WriteText(const char* text);
// A fixed text field of `size` bytes: the text, a 0 and zeros after it
// (name16, path256, label8).
void WriteFixedText(const char* text, int size);
// The field's bytes, always terminated inside `size`.
void ReadFixedText(char* destination, int size);
// The 4 bytes of a value as they lie in memory (MIDI words).
void WriteRaw4(std::uint32_t value);
std::uint32_t ReadRaw4();
std::int32_t Tell();
void Seek(std::int32_t position);

}  // namespace velto
