#pragma once
// The MPEG audio decoder (MPEG-1, 2 and 2.5; layers I, II and III) as a
// read-only stream of PCM. It works in units of 1152 samples per channel:
// three layer I frames, one layer II frame, one MPEG-1 layer III frame or two
// MPEG-2/2.5 layer III frames; every unit becomes one block of output.
#include <array>
#include <cstdint>

#include "files/mp3/MpegBitReader.h"
#include "files/mp3/MpegHeader.h"
#include "files/streams/Stream.h"

// The filterbanks' loops are built twice, for AVX2 and for any x86-64
// processor, and the loader picks the one this processor runs. Both give the
// same samples: AVX2 alone fuses no multiply into an add, and every sum
// keeps its order. The thread sanitizer cannot run the loader's choice (it
// runs before the sanitizer is set up), so its builds take the one build.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTO_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VELTO_THREAD_SANITIZER 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(VELTO_THREAD_SANITIZER)
#define VELTO_MPEG_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELTO_MPEG_VECTOR_CLONES
#endif
// The helpers of such a loop go into each of its builds.
#define VELTO_MPEG_INLINE [[gnu::always_inline]] inline

namespace velto {

// Control codes of the decoder (Stream::Ctrl).
namespace MpegCtrl {
inline constexpr int kSetGain = 4096;        // pointer to one float; null = 1.0
inline constexpr int kSetMixMatrix = 4097;   // pointer to nine floats; null = off
inline constexpr int kSetSubbandEq = 4098;   // pointer to 32 floats; null = off
inline constexpr int kSetLineEq = 4099;      // pointer to 576 floats; null = off
inline constexpr int kSetFastSeek = 4100;    // integer; answers the previous flag
inline constexpr int kGetFastSeek = 4101;
inline constexpr int kGetPassedOverFrames = 4102;  // frames found but not decodable
inline constexpr int kGetSilencedFrames = 4103;    // frames that break the standard, decoded as silence
}  // namespace MpegCtrl

inline constexpr int kMpegUnitSamples = 1152;
inline constexpr int kMpegSlots = 36;
inline constexpr int kMpegSubbands = 32;
inline constexpr int kMpegLines = 576;

class MpegAudioStream : public Stream {
 public:
  MpegAudioStream();
  ~MpegAudioStream() override;

  // Failed when the source holds no usable first unit. outputChannels: 0 as
  // the source, 1, 2, or -2 (a mono mix on both channels); rateReduction
  // 0..2 halves the output rate that many times.
  Outcome Open(Stream* source, std::int32_t* sampleRate, std::int32_t* stereo, bool sixteenBit,
               std::int32_t rateReduction, std::int32_t outputChannels);

  std::int32_t OutputBlockSize() const { return blockSize_; }

 protected:
  std::int32_t CloseDevice() override;
  std::int32_t RawRead(void* buffer, std::int32_t count) override;
  std::int32_t RawPeek(void* buffer, std::int32_t count) override;
  std::int32_t RawSeek(std::int32_t position) override;
  std::int32_t DoCtrl(int code, void* pointer, std::int32_t value) override;

 private:
  using Slots = std::array<std::array<float, kMpegSubbands>, kMpegSlots>;

  // Input and frame synchronisation (MpegFrameSync.cpp).
  void ResetInput();
  void Refill();
  bool FindSync();
  bool ParseHeader(bool first);
  bool SizeFreeFrame(std::int32_t at, MpegHeader& header);
  std::uint32_t ReadBits(int n) { return bits_.Read(n); }
  std::int32_t FrameBytes() const;
  void UseInputBits() { bits_.Set(input_.data(), kInputCapacity, inputBit_); }
  void KeepInputBits() { inputBit_ = bits_.position; }

  // Units (MpegAudioStream.cpp). DecodeUnit answers the bytes of PCM it
  // wrote: a whole block, less where the stream ends inside the unit, 0 at
  // its end.
  std::int32_t DecodeUnit(std::uint8_t* output);
  bool DecodeNextIntoBlock();
  bool IsInfoFrame() const;
  bool SkipInfoFrame();
  void NoteFrameChannels(int firstSlot, int slots);
  void EndUnitAt(int slots);

  // Layers I and II (MpegLayer12.cpp).
  void SetLayer12UnitSize(std::int32_t averageBitRate);
  void DecodeLayer1Unit();
  void DecodeLayer2Unit();
  void DecodeLayer1Frame(int part);
  void ReadLayer2Allocation(const struct Layer2Table& table, int bound, int coded);
  void ReadLayer2Samples(int coded, int bound, int granule);

  // Layer III (MpegLayer3*.cpp).
  void SetUpLayer3(std::int32_t averageBitRate);
  void DecodeLayer3Unit();
  void DecodeLayer3Frame(int frame);
  bool DecodeLayer3Granule(int granule, int channels);
  // False when the frame breaks the standard and cannot be trusted.
  bool ReadLayer3SideInfo(bool keep);
  bool ReadGranuleInfo(int granule, int channel, std::int32_t& bitStart);
  std::int32_t MainDataBytes() const;
  // Answers the bits of the reservoir the frame's granules may read.
  std::int32_t FillReservoir(std::int32_t mainDataBegin);
  void ReadScaleFactors(int granule, int channel);
  void ReadScaleFactorsMpeg1(int granule, int channel);
  void ReadScaleFactorsMpeg2(int granule, int channel);
  // False when the big values run past the granule's end.
  bool DecodeHuffmanLines(int granule, int channel);
  void RequantiseLines(int granule, int channel);
  void ProcessJointStereo3(int granule);
  void ProcessIntensity(int granule, int limit);
  void HybridSynthesis(int granule, int channel, int firstSlot);
  void PreRollLayer3(std::int32_t deficit);
  void SetLineEq(const float* gains);

  // Synthesis (MpegSynthesis.cpp).
  void SetUpSynthesis();
  void ConfigureChannels();
  void ClearSynthesis();
  void Synthesize(std::uint8_t* output);
  void MixSlot(const float* l, const float* r, float* left, float* right) const;
  bool MixesIntoOne() const;
  void RemakeMixedHistory();
  void KeepRecentSlots();
  void SynthesizeChannel(int channel, const float* values, float* samples);
  void SynthesizeChannels(const float* leftValues, const float* rightValues, float* left, float* right);
  void WriteSlot(std::uint8_t* output, const float* left, const float* right, int count) const;
  void SetGain(const float* gain);
  void SetMixMatrix(const float* matrix);
  void SetSubbandEq(const float* gains);

 public:
  // Records of the decoder's state; public so that its source files can share
  // helpers over them.
  struct GranuleInfo {
    std::int32_t start = 0, end = 0;  // bits of the granule's data in the reservoir
    std::int32_t bigValues = 0;       // lines, at most 576
    std::int32_t globalGain = 0;
    std::int32_t scalefacCompress = 0;
    std::int32_t blockType = 0;
    std::int32_t mixed = 0;
    std::int32_t tableSelect[3] = {};
    std::int32_t subblockGain[3] = {};  // 4 x the coded value
    std::int32_t region1Start = 0, region2Start = 0;
    std::int32_t count1Table = 0;
    std::int32_t preflag = 0;
    std::int32_t scalefacScale = 0;
    std::int32_t intensityScale = -1;  // -1: not an intensity channel
    std::int32_t scfsi[4] = {};
  };

 private:
  static constexpr std::int32_t kInputCapacity = 16384;
  static constexpr std::int32_t kReservoirCapacity = 4096;

  Stream* source_ = nullptr;
  bool sequentialSource_ = false;
  std::array<std::uint8_t, kInputCapacity + kMpegBitPadding> input_{};
  std::int32_t refillThreshold_ = 0;
  std::int32_t inputFill_ = 0;
  std::int32_t inputBit_ = 0;
  std::int32_t inputBase_ = 0;    // the source position of the buffer's first byte
  std::int32_t streamStart_ = 0;  // the source position of the first audio frame
  MpegBitReader bits_;

  MpegHeader header_;
  std::int32_t frameStartBit_ = 0;  // the current frame's first bit in the input
  std::int32_t unitChannels_ = 0;   // channels of the unit's frames (0: no frame)
  std::int32_t unitSlots_ = 0;      // slots of the unit that frames filled
  MpegHeader reference_;
  bool firstUnit_ = false;
  std::int32_t passedOverFrames_ = 0;
  std::int32_t silencedFrames_ = 0;

  std::int32_t slotSize_ = 1;
  std::int32_t slotsPerUnit_ = 0;
  std::int32_t slotRemainder_ = 0;
  std::int32_t sampleRate_ = 0;
  std::int32_t preRollUnits_ = 0;
  bool fastSeek_ = false;
  bool closing_ = false;

  std::array<std::uint8_t, kMpegUnitSamples * 2 * 4> block_{};
  std::int32_t heldUnit_ = 0;
  std::int32_t blockUnit_ = 0;  // the unit whose PCM the block holds (0 none)
  std::int32_t readPosition_ = 0;
  std::int32_t blockFill_ = 0;  // bytes of the block that hold samples
  std::int32_t unitCount_ = 0;
  std::int32_t blockSize_ = 0;
  bool endOfInput_ = false;

  Slots subbands_[2];

  // Synthesis state and settings.
  std::int32_t outputChannels_ = 0;
  bool monoOnBoth_ = false;  // output channels -2: a mono mix on both channels
  std::int32_t downsampleShift_ = 0;
  std::int32_t sourceChannels_ = 2;
  bool mixToMono_ = false;
  bool duplicateMono_ = false;
  std::int32_t synthChannels_ = 2;
  std::int32_t bytesPerSample_ = 2;
  std::array<float, 9> mix_{};
  bool mixOn_ = false;
  float gain_ = 1.0f;
  std::array<float, kMpegSubbands> subbandEq_{};
  bool subbandEqOn_ = false;
  std::array<std::array<float, 16 * 64>, 2> history_{};
  std::int32_t ringPosition_ = 0;
  // The last slots of each channel, as many as the ring keeps before the next.
  static constexpr int kRecentSlots = 15;
  std::array<std::array<float, kMpegSubbands>, kRecentSlots> recent_[2]{};

  // Layers I and II scratch.
  std::int32_t allocation_[2][kMpegSubbands] = {};
  std::int32_t scaleSelect_[2][kMpegSubbands] = {};
  float scale_[2][3][kMpegSubbands] = {};

  // Layer III state.
  const struct Layer3Bands* bands_ = nullptr;
  std::int16_t shortMap_[kMpegLines] = {};  // bit-stream line -> IMDCT order
  std::int16_t mixedMap_[kMpegLines] = {};
  GranuleInfo granules_[2][2];
  std::array<std::uint8_t, kReservoirCapacity + kMpegBitPadding> reservoir_{};
  std::int32_t reservoirFill_ = 0;
  std::int32_t reservoirHeld_ = 0;   // bytes at its end that came from the stream
  bool reservoirMissing_ = false;    // the frame's data begins before them
  std::int32_t scaleLong_[2][23] = {};
  std::int32_t scaleShort_[2][13][3] = {};
  alignas(16) float lines_[2][kMpegLines] = {};
  std::int32_t nonZeroEnd_[2] = {};  // lines past the last non-zero value
  alignas(16) float overlap_[2][kMpegSubbands][18] = {};
  std::array<float, kMpegLines> lineEq_{};
  std::array<float, kMpegLines / 3> lineEqMeans_{};
  bool lineEqOn_ = false;
};

}  // namespace velto
