#pragma once
// Sampler files of the KRZ format: every sample they hold becomes a WAVE
// file; and the tool that deletes the files a text file lists.
#include <cstddef>
#include <cstdint>
#include <span>

namespace velto {

// One sample of a KRZ file, in host order, interleaved when stereo.
struct KrzSample {
  const char* name;  // at most 15 characters
  std::int32_t rate;
  std::int32_t channels;
  std::span<const std::int16_t> samples;
};

// Calls `take` for every sample of the KRZ file in `bytes`, in file order;
// objects, sizes and sample ranges that point outside the bytes are passed
// over. Returns the number of samples handed over.
using KrzSampleVisitor = void (*)(const KrzSample& sample, void* context);
std::int32_t ReadKrzSamples(std::span<const std::uint8_t> bytes, KrzSampleVisitor take, void* context);

// "Convert KRZ File(s)": asks for KRZ files and a destination folder.
void ConvertKrzFiles();
// Writes every sample of the KRZ file as a WAVE file into the folder;
// returns the number of samples handled.
std::int32_t ConvertKrzFile(const char* path, const char* destination);

// "Delete files from Text File": after the user agreed, deletes the regular
// files that the lines of the text file name inside its own folder. A null
// path asks for the text file.
void DeleteListedFiles(const char* path);

}  // namespace velto
