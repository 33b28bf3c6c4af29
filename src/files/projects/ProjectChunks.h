#pragma once
// The chunks of the project file, each a code and a body without a length:
// one writer and one reader per chunk. Readers fill the load/save layer's
// target project.
#include "kernel/bytes/FourCC.h"

namespace velto {

struct Project;

// The file type of project files, as the file dialogs and the type table know it.
inline constexpr FourCC kProjectType = MakeCode("VLT");
inline constexpr FourCC kFileMark = MakeCode("VLT!");
inline constexpr FourCC kSongMark = MakeCode("SONG");
inline constexpr FourCC kInfoChunk = MakeCode("INFO");
inline constexpr FourCC kGsetChunk = MakeCode("GSET");
inline constexpr FourCC kTempoChunk = MakeCode("TMPO");
inline constexpr FourCC kTimeBaseChunk = MakeCode("TSGN");
inline constexpr FourCC kSyncChunk = MakeCode("SYNC");
inline constexpr FourCC kPlayersChunk = MakeCode("MDPL");
inline constexpr FourCC kClickChunk = MakeCode("CLCK");
inline constexpr FourCC kGrooveChunk = MakeCode("CGRV");
inline constexpr FourCC kInputChunk = MakeCode("PLYR");
inline constexpr FourCC kControllerMapChunk = MakeCode("CMAP");
inline constexpr FourCC kCompositionsChunk = MakeCode("ARNG");
inline constexpr FourCC kSequencesChunk = MakeCode("SQNC");
inline constexpr FourCC kKeyMapChunk = MakeCode("KMAP");
inline constexpr FourCC kNotepadChunk = MakeCode("NPAD");
inline constexpr FourCC kPairsChunk = MakeCode("CSPC");
inline constexpr FourCC kPatchesChunk = MakeCode("PACH");
inline constexpr FourCC kProgramsChunk = MakeCode("PROG");
inline constexpr FourCC kMixerChunk = MakeCode("AMIX");
inline constexpr FourCC kSynthRackChunk = MakeCode("SYRA");
inline constexpr FourCC kMidiMixChunk = MakeCode("MMIX");
inline constexpr FourCC kEndChunk = MakeCode("EOF!");
inline constexpr FourCC kEffectBlob = MakeCode("PIFX");
inline constexpr FourCC kSynthBlob = MakeCode("SYNT");

// Writes every chunk from "INFO" to "EOF!" in the order of the format.
void WriteProjectChunks(Project& project);
// Reads one chunk body of the code; false for a code the format does not know.
bool ReadProjectChunk(FourCC code);

// The two chunks of the mixing desk and the Synth Rack.
void WriteMixerChunk(Project& project);
void ReadMixerChunk();
void WriteSynthRackChunk(Project& project);
void ReadSynthRackChunk();

// The MIDI-player map of "MDPL" and of the old format's player list: entries
// matched by name, in file order, until a redirect is cancelled.
class MidiPlayerMatcher {
 public:
  void Match(int index, const char* name);

 private:
  bool cancelled_ = false;
};

}  // namespace velto
