#include "files/audio/AudioFiles.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/audio/AudioFileFormat.h"
#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/mp3/Mp3Import.h"
#include "files/audio/SampleConversion.h"
#include "files/audio/WaveLocating.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "kernel/text/PlayingTime.h"
#include "kernel/text/Text.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr std::int32_t kLowestRate = 96;
constexpr std::int32_t kHighestRate = 96000;
constexpr std::size_t kSamplesPerWrite = 32768;

Wave* WaveLoadedFrom(Project* project, const char* path) {
  if (project == nullptr) return nullptr;
  for (Wave* wave = project->waves; wave != nullptr; wave = wave->Next()) {
    if (std::strncmp(wave->sourcePath, path, kWavePathSize - 1) == 0) return wave;
  }
  return nullptr;
}

bool IsAiffType(FileTypeCode type) { return type == kAiffType || type == MakeCode("REX"); }

// A wave holds 1 or 2 channels of 96 to 96000 Hz, and its bytes must be
// countable in 32 bits.
constexpr std::int64_t kLargestWaveBytes = 0x7FFFFFFF;

// Why the file's samples cannot be made a wave; empty when they can. Files
// without a whole frame are said to be so, not taken for a lack of memory.
MessageText WhyWaveCannotHold(const AudioFormat& format) {
  if (format.coding == SampleCoding::Unsupported)
    return MessageText("its samples are coded as %s, which this program does not read", format.codingName);
  if (format.channels < 1 || format.channels > 2)
    return MessageText("it has %l channels; a wave holds 1 or 2", format.channels);
  if (format.rate < kLowestRate || format.rate > kHighestRate)
    return MessageText("its rate is %l Hz; a wave holds %l to %l Hz", format.rate, kLowestRate, kHighestRate);
  if (!IsReadableCoding(format)) return MessageText("its %l-bit samples are of a kind this program does not read", format.bits);
  // Frames declared and not cut short lie past what a file can be read to.
  const std::int64_t waveFrames = kLargestWaveBytes / (format.channels * 2);
  if ((format.declaredFrames > format.frames && !format.cutShort) || format.frames > waveFrames) {
    const std::int64_t length = format.cutShort ? format.frames : format.declaredFrames;
    return MessageText("it lasts %s; a wave holds at most %s of it", PlayingTime(length, format.rate),
                       PlayingTime(std::min<std::int64_t>(waveFrames, format.frames), format.rate));
  }
  if (format.frames > 0) return {};
  if (format.dataBytes == 0) return MessageText("it holds no samples");
  if (format.declaredFrames == 0)
    return MessageText("its sample data (%s bytes) holds no whole frame", std::to_string(format.dataBytes));
  return MessageText("it is cut short before its first frame");
}

// Said of a file that loads, but not whole.
void TellCutShort(const char* path, const AudioFormat& format) {
  if (!format.cutShort) return;
  BriefMessage("'%s' is cut short: only %s of its %s frames are there", ShownFileName(path).text,
               std::to_string(format.frames), std::to_string(format.declaredFrames));
}

bool WaveName(const char* path, const char* given, char* name) {
  if (given != nullptr) {
    StrCopy(given, name, 15);
    return true;
  }
  NameOf(path, name, 15, 0);
  return TheFilesSeams().editText("New wave", "", name, 15);
}

void CopyPath(const char* path, char* destination) {
  StrCopy(path, destination, kWavePathSize - 1);
}

// Frame numbers of the file's loop become the locators LpStart and LpEnd.
void SetLoopLocators(Wave* wave, AudioLoop loop) {
  const std::int32_t frames = WaveFrameCount(wave);
  const std::int32_t start = std::clamp(loop.start, 0, std::max(frames - 1, 0));
  const std::int32_t end = std::clamp(loop.end, 0, frames);
  if (end <= start) return;
  AddLocator(wave, "LpStart", start);
  AddLocator(wave, "LpEnd", end);
}

// Samples read straight from the file into the wave lie there page for
// page like the file's: the system copies each cached page of the file onto
// whole pages of the wave, its fastest copy here.
Wave* NewWaveFor(Project* project, const char* name, const AudioFormat& format) {
  const std::int32_t bytes = format.frames * format.channels * 2;
  if (!ReadsStraightIntoSamples(format)) return NewWave(project, name, bytes);
  return NewWaveForFileData(project, name, bytes, format.dataStart);
}

Wave* ReadIntoNewWave(Project* project, FileObject& file, bool aiff, const char* given) {
  AudioFormat format;
  const char* fault = nullptr;
  const Outcome header = aiff ? ReadAiffHeader(file, format, false, &fault) : ReadWaveHeader(file, format, false, &fault);
  if (!Succeeded(header)) {
    // The user may have chosen many files at once: the message names this one.
    BriefMessage("Couldn't load that audiofile ... '%s': %s", ShownFileName(file.Name()).text, fault);
    return nullptr;
  }
  if (const MessageText why = WhyWaveCannotHold(format); !why.empty()) {
    // Refused, and the user is told why rather than left with nothing.
    BriefMessage("Couldn't load that audiofile ... '%s': %s", ShownFileName(file.Name()).text, why.c_str());
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  char name[16];
  if (!WaveName(file.Name(), given, name)) {
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  Wave* wave = NewWaveFor(project, name, format);
  if (wave == nullptr) {
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
  AudioLoop loop;
  const Outcome read = aiff ? ReadAiffSamples(file, format, samples, &loop, false)
                            : ReadWaveSamples(file, format, samples, &loop, false);
  if (!Succeeded(read)) {
    BriefMessage("Couldn't load that audiofile ... '%s': its samples could not be read", ShownFileName(file.Name()).text);
    UnlinkWave(wave);
    TheObjectMemory().FreeObject(wave);
    return nullptr;
  }
  TellCutShort(file.Name(), format);
  CopyPath(file.Name(), wave->sourcePath);
  wave->sampleRate = format.rate;
  wave->channels = std::uint8_t(format.channels);
  wave->bitsPerSample = 16;
  SetLoopLocators(wave, loop);
  return wave;
}

// ---- Writing ----

bool WriteSamples(FileObject& file, const AudioFormat& format, const std::int16_t* samples, std::size_t count) {
  const std::size_t width = std::size_t(format.bits / 8);
  std::vector<std::uint8_t> block(std::min(count, kSamplesPerWrite) * width);
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, kSamplesPerWrite);
    EncodeSamples(samples + done, n, format, block.data());
    if (Failed(file.Write(std::uint32_t(n * width), block.data()))) return false;
    done += n;
  }
  return true;
}

Outcome WriteWholeFile(FileObject& file, FileTypeCode type, const AudioFormat& format, const std::int16_t* samples) {
  const std::uint32_t frames = std::uint32_t(format.frames);
  const Outcome header = type == kAiffType
                         ? file.WriteAiffHeader(std::uint32_t(format.rate), std::uint32_t(format.channels),
                                                std::uint32_t(format.bits), frames)
                         : file.WriteWaveHeader(std::uint32_t(format.rate), std::uint32_t(format.channels),
                                                std::uint32_t(format.bits), frames);
  if (Failed(header) || !WriteSamples(file, format, samples, std::size_t(frames) * std::size_t(format.channels))) {
    IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
    return Outcome::Failed;
  }
  return file.Close();
}

// The path a file of this type is written to: the extension of the type.
void WrittenPath(const char* path, FileTypeCode type, char* destination) {
  CopyPath(path, destination);
  char extension[8];
  ExtensionOfType(type, extension);
  SetExtension(destination, extension);
}

// "Save %s in ...": the type, or 0 when the question was not answered.
FileTypeCode AskFileType(const Wave* wave, bool offerCancel) {
  const std::int32_t answer = offerCancel ? Question({"AIFF Format", "WAVE Format", kCancel}, "Save %s in ...", wave->name)
                                          : Question({"AIFF Format", "WAVE Format"}, "Save %s in ...", wave->name);
  return answer == 0 ? kAiffType : answer == 1 ? kWaveType : 0;
}

// True when the wave's file lies in its project's folder or below it, or
// the project was never read or saved (its links are the user's own of this
// run). A project file may link a wave anywhere: a path elsewhere came from
// the file, not from the user, until the user confirms it.
bool InProjectFolder(const Wave& wave) {
  if (wave.owner == nullptr || wave.owner->path[0] == '\0') return true;
  char folder[256];
  FolderOf(wave.owner->path, folder);
  const std::size_t length = std::strlen(folder);
  return length > 0 && std::strncmp(wave.sourcePath, folder, length) == 0 && wave.sourcePath[length] == '\\' &&
         IsContainedName(wave.sourcePath + length + 1);
}

bool UserConfirmsOwnFile(const Wave& wave) {
  if (InProjectFolder(wave)) return true;
  // The path in full: the user must see where the file would go.
  Question_yn("Save %s to %s ?", wave.name, ShownPath(wave.sourcePath).c_str());
  return AnswerKey() == kYesKey;
}

// Where the wave is written and whether an existing file there is asked
// about: false when the save ends here.
bool ChooseSavePath(const Wave* wave, FileTypeCode& type, char* path, int& overwrite) {
  overwrite = '?';
  if (wave->sourcePath[0] != '\0') {
    const FileTypeCode own = FileTypeOfPath(wave->sourcePath);
    if (own == kAiffType || own == kWaveType) {
      // The wave's own file is rewritten without a further question.
      if (!UserConfirmsOwnFile(*wave)) return false;
      type = own;
      overwrite = -1;
    } else if (type == 0 && (type = AskFileType(wave, false)) == 0) {
      return false;
    }
    CopyPath(wave->sourcePath, path);
    return true;
  }
  if (type == 0 && (type = AskFileType(wave, true)) == 0) return false;
  path[0] = '\0';
  const char* title = type == kAiffType ? "Save AIFF File" : "Save WAVE File";
  return ChooseSoundFile(kSaveMode, title, type, path) != 0 && path[0] != '\0';
}

bool IsWritable(const AudioSamples& samples) {
  return samples.channels >= 1 && samples.channels <= 2 && (samples.bits == 8 || samples.bits == 16) &&
         samples.bytes >= 0 && samples.rate > 0;
}

AudioFormat FormatOf(FileTypeCode type, const AudioSamples& samples) {
  AudioFormat format;
  format.rate = samples.rate;
  format.channels = samples.channels;
  format.bits = samples.bits;
  format.order = type == kAiffType ? ByteOrder::Big : ByteOrder::Little;
  format.coding = samples.bits == 8 && type == kWaveType ? SampleCoding::Unsigned : SampleCoding::Signed;
  format.frames = samples.bytes / (samples.channels * 2);
  return format;
}

AudioSamples SamplesOf(const Wave& wave) {
  return {wave.sampleRate, wave.channels, wave.bitsPerSample == 8 ? 8 : 16,
          reinterpret_cast<const std::int16_t*>(wave.Samples()), wave.dataSize};
}

// A file (not a folder) where a file of the type is written is replaced
// only after the user agreed.
bool MayReplace(const char* path, FileTypeCode type) {
  char written[256];
  PathOfType(path, type, written);
  return !(FileExists(written) && FoundFile.folder == 0) || UserAllowsOverwrite(written);
}

}  // namespace

Wave* LoadLinkedAudioFile(Project* project, const char* path) {
  if (path == nullptr) return LoadAudioFile(nullptr, nullptr, nullptr, false);
  char name[16];
  NameOf(path, name, 15, 0);
  return LoadAudioFile(project, path, name, false);
}

Outcome SaveWaveFile(Wave* wave) { return SaveAudioFile(wave, 0); }

Wave* LoadAudioFile(Project* project, const char* path, const char* name, bool alwaysNew) {
  if (path == nullptr) {
    ClearIgnoreAll();
    return nullptr;
  }
  if (!alwaysNew) {
    if (Wave* loaded = WaveLoadedFrom(project, path)) return loaded;
  }
  char working[256];
  CopyPath(path, working);
  if (!LocateFile(working)) return nullptr;
  // Only a plain file is read: never a device, a fifo or a folder.
  if (!IsPlainFile(working)) {
    BriefMessage("Couldn't load that audiofile ... '%s': it is a device or a pipe, not a file", ShownFileName(working).text);
    return nullptr;
  }
  const FileTypeCode type = FileTypeOfPath(working);
  if (type == MakeCode("MP3")) return ImportMp3(project, working);
  if (!IsAiffType(type) && type != kWaveType) {
    BriefMessage("Couldn't load that audiofile ... '%s': it is no WAVE, AIFF or MP3 file", ShownFileName(working).text);
    return nullptr;
  }
  FileObject file;
  file.SetName(working);
  file.SetMessages(0);
  // The headers and the loop are read a few bytes at a time: through the
  // buffer they cost no call to the system each. The sample data, far longer
  // than the buffer, passes it by.
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  Wave* wave = ReadIntoNewWave(project, file, IsAiffType(type), name);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return wave;
}

std::optional<AudioSavePlan> PlanAudioSave(const Wave& wave, FileTypeCode type) {
  char path[256];
  int overwrite = '?';
  if (!ChooseSavePath(&wave, type, path, overwrite)) return std::nullopt;
  AudioSavePlan plan;
  plan.type = type;
  WrittenPath(path, type, plan.path);
  if (overwrite == '?' && !MayReplace(plan.path, plan.type)) return std::nullopt;
  return plan;
}

Outcome WriteAudioSamples(const AudioSavePlan& plan, const AudioSamples& samples, AudioWriteFailure* why) {
  if ((plan.type != kAiffType && plan.type != kWaveType) || !IsWritable(samples)) return Outcome::Failed;
  const AudioFormat format = FormatOf(plan.type, samples);
  FileObject file;
  file.SetName(plan.path);
  file.SetMessages(0);
  IgnoreOutcome(file.SetType(plan.type), "refused only while the file is open, which it is not here");
  file.SetByteOrder(format.order);
  // Whether a file there is replaced was settled with the plan.
  const bool begun = Succeeded(file.Create(-1));
  if (begun && Succeeded(WriteWholeFile(file, plan.type, format, samples.samples))) return Outcome::Done;
  if (why != nullptr) *why = AudioWriteFailure{begun, file.FailureNote()};
  return Outcome::Failed;
}

Outcome WriteAudioSave(Wave& wave, const AudioSavePlan& plan, AudioWriteFailure* why) {
  if (Failed(WriteAudioSamples(plan, SamplesOf(wave), why))) return Outcome::Failed;
  // Only a file really written becomes the wave's source: a failed save
  // leaves the wave as it was, data and link.
  CopyPath(plan.path, wave.sourcePath);
  wave.flags = std::uint16_t(wave.flags & ~kWaveChanged);
  return Outcome::Done;
}

void TellAudioSaveFailed(const char* path, const AudioWriteFailure& why) {
  if (!why.begun) {
    Message("Couldn't create %s%s", ShownFileName(path).text, why.reason);
    return;
  }
  UserError("Save audio file not ok%s", why.reason);
}

Outcome WriteAudioSaveOrTell(Wave& wave, const AudioSavePlan& plan) {
  AudioWriteFailure why;
  if (Succeeded(WriteAudioSave(wave, plan, &why))) return Outcome::Done;
  TellAudioSaveFailed(plan.path, why);
  return Outcome::Failed;
}

Outcome SaveAudioFile(Wave* wave, FileTypeCode type) {
  if (wave == nullptr) return Outcome::Failed;
  const std::optional<AudioSavePlan> plan = PlanAudioSave(*wave, type);
  return plan ? WriteAudioSaveOrTell(*wave, *plan) : Outcome::Failed;
}

}  // namespace velto
