#include "files/audio/KrzFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "files/audio/AudioFiles.h"
#include "files/FilesSeams.h"
#include "kernel/text/Format.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "kernel/bytes/Random.h"
#include "kernel/text/Text.h"
#include "kernel/files/WholeFile.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

constexpr std::size_t kObjectsStart = 36;
constexpr std::uint16_t kSampleObject = 0x9800;
constexpr std::size_t kSampleHeaderBytes = 42;
// The chooser's result (pointers, folder and names) fits in these.
constexpr std::int32_t kChosenFilesBytes = 4096;
constexpr int kMostRenames = 1000;
// Larger files are refused ("%s is too big ...").
constexpr std::int64_t kMostKrzBytes = std::int64_t(512) << 20;

std::uint32_t Big16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t(bytes[at]) << 8) | bytes[at + 1];
}
std::uint32_t Big32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (Big16(bytes, at) << 16) | Big16(bytes, at + 2);
}

// The sample at object data D, or false when it lies outside the bytes.
bool ReadSample(std::span<const std::uint8_t> bytes, std::size_t sampleArea, std::size_t d, const char* name,
                std::vector<std::int16_t>& samples, KrzSample& sample) {
  if (d + kSampleHeaderBytes > bytes.size()) return false;
  const bool stereo = Big16(bytes, d) != 0;
  const std::uint64_t start = Big32(bytes, d + 18);
  const std::uint64_t end = Big32(bytes, d + 30);
  const std::uint32_t period = Big32(bytes, d + 38);
  // Periods beyond two seconds would make a rate below 1 Hz.
  if (period == 0 || period > 2000000000u || end <= start) return false;
  const std::uint64_t words = end - start;
  // A stereo sample's right channel lies behind word `end`.
  const std::uint64_t lastWord = stereo ? end + words : end;
  if (sampleArea + lastWord * 2 > bytes.size()) return false;
  const std::size_t frames = std::size_t(words);
  const int channels = stereo ? 2 : 1;
  samples.resize(frames * std::size_t(channels));
  const std::size_t left = sampleArea + std::size_t(start) * 2;
  const std::size_t right = sampleArea + std::size_t(end) * 2;
  for (std::size_t f = 0; f < frames; ++f) {
    samples[f * std::size_t(channels)] = std::int16_t(Big16(bytes, left + 2 * f));
    if (stereo) samples[f * 2 + 1] = std::int16_t(Big16(bytes, right + 2 * f));
  }
  NormalizeSamples16(samples.data(), samples.data() + samples.size());
  sample.name = name;
  sample.rate = std::int32_t(std::min(std::llround(1e9 / period), 0x7FFFFFFFLL));
  sample.channels = channels;
  sample.samples = samples;
  return true;
}

// ---- Conversion ----

struct Conversion {
  const char* destination;
  char basicName[16];
  bool asked;
  std::int32_t written;
};

void StripKindPrefix(char* name) {
  for (const char* prefix : {"PRC:", "CYM:", "HAT:", "KIK:", "SNR:", "TOM:"}) {
    if (std::strncmp(name, prefix, 4) == 0) {
      std::memmove(name, name + 4, std::strlen(name + 4) + 1);
      return;
    }
  }
}

// A free path for the name in the destination: "name.Wav", else with
// three random digits; after many tries the last one (the writer asks
// before it overwrites).
// False (with a message) when the path would be longer than 255 characters:
// cut, it would name another file.
bool FreePath(const char* destination, const char* name, char* path) {
  char file[300];
  Format("%s-000.Wav", file, name);  // the longest name tried
  if (!FitsJoinedPath(destination, file)) {
    Message("Couldn't write %s.Wav: the path is longer than 255 characters", name);
    return false;
  }
  Format("%s.Wav", file, name);
  JoinPath(destination, file, path);
  for (int tries = 0; tries < kMostRenames && FileExists(path); ++tries) {
    Format("%s-%l%l%l.Wav", file, name, Random(10), Random(10), Random(10));
    JoinPath(destination, file, path);
  }
  return true;
}

void WriteSample(const KrzSample& sample, void* context) {
  auto& conversion = *static_cast<Conversion*>(context);
  if (!conversion.asked) {
    conversion.asked = true;
    if (!TheFilesSeams().editText(nullptr, "Basic Name (Esc to keep org names)", conversion.basicName, 12)) {
      conversion.basicName[0] = '\0';
    }
  }
  ++conversion.written;
  char name[64];
  if (conversion.basicName[0] != '\0') {
    Format("%s-%l", name, conversion.basicName, conversion.written);
  } else {
    StrCopy(sample.name, name, 15);
  }
  StripKindPrefix(name);
  CleanFileName(name, nullptr, 31);
  // A name of nothing but its prefix still makes a file.
  if (name[0] == '\0') Format("Sample-%l", name, conversion.written);
  AudioSavePlan plan;
  plan.type = kWaveType;
  if (!FreePath(conversion.destination, name, plan.path)) return;
  // Only when no free name was found is a file there replaced, and then
  // only after the user agreed.
  if (FileExists(plan.path) && !UserAllowsOverwrite(plan.path)) return;
  const AudioSamples samples{sample.rate, sample.channels, 16, sample.samples.data(),
                             std::int32_t(std::min<std::size_t>(sample.samples.size() * 2, 0x7FFFFFFE))};
  AudioWriteFailure why;
  if (Failed(WriteAudioSamples(plan, samples, &why))) TellAudioSaveFailed(plan.path, why);
}

}  // namespace

std::int32_t ReadKrzSamples(std::span<const std::uint8_t> bytes, KrzSampleVisitor take, void* context) {
  if (bytes.size() < 8) return 0;
  const std::size_t sampleArea = std::min<std::size_t>(Big32(bytes, 4), bytes.size());
  std::vector<std::int16_t> samples;
  std::int32_t count = 0;
  for (std::size_t at = kObjectsStart; at + 6 <= sampleArea;) {
    const std::uint32_t word = Big16(bytes, at);
    const std::uint32_t size = Big16(bytes, at + 2);
    const std::size_t d = at + 6 + Big16(bytes, at + 4);
    if ((word & 0xFC00) == kSampleObject) {
      char name[16] = {};
      for (std::size_t i = 0; i < 15 && at + 6 + i < std::min(d, bytes.size()) && bytes[at + 6 + i] != 0; ++i) {
        name[i] = char(bytes[at + 6 + i]);
      }
      KrzSample sample{};
      if (ReadSample(bytes, sampleArea, d, name, samples, sample)) {
        take(sample, context);
        ++count;
      }
    }
    at += (size + 6) & ~3u;
  }
  return count;
}

std::int32_t ConvertKrzFile(const char* path, const char* destination) {
  const bool found = FileExists(path) && FoundFile.folder == 0;
  const std::int64_t size = found ? (std::int64_t(FoundFile.sizeHigh) << 32) | FoundFile.sizeLow : 0;
  // The loader itself says when the file is missing, too big or unreadable.
  std::vector<std::uint8_t> bytes(std::size_t(std::min(size, kMostKrzBytes)));
  std::int32_t loaded = 0;
  if (Failed(LoadFile(path, bytes.data(), bytes.data() + bytes.size(), loaded, -1))) return 0;
  Conversion conversion{destination, {}, false, 0};
  ReadKrzSamples(std::span(bytes.data(), std::size_t(loaded)), WriteSample, &conversion);
  return conversion.written;
}

void ConvertKrzFiles() {
  const ChosenFiles chosen = ChooseSeveralFiles(&TheSoundFileChooser(), "Choose those KRZ Files", kChosenFilesBytes);
  if (chosen.names.empty()) return;
  char destination[256] = {};
  if (ChooseFolder(nullptr, "Choose destination folder", destination) == 0) return;
  for (const std::string& name : chosen.names) {
    if (!FitsJoinedPath(chosen.folder.c_str(), name.c_str())) {
      Message("Couldn't open %s: the path is longer than 255 characters", name.c_str());
      continue;
    }
    char path[256];
    JoinPath(chosen.folder.c_str(), name.c_str(), path);
    ConvertKrzFile(path, destination);
  }
}

}  // namespace velto
