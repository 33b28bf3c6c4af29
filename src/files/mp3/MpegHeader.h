#pragma once
// The fields of an MPEG audio frame header and the standard's tables that
// turn them into rates and sizes. Shared by the decoder and the probe.
#include <cstdint>

namespace velto {

inline constexpr int kMpegLayer1 = 0, kMpegLayer2 = 1, kMpegLayer3 = 2;
inline constexpr int kMpeg1 = 0, kMpeg2 = 1, kMpeg25 = 2;
inline constexpr int kModeStereo = 0, kModeJoint = 1, kModeDual = 2, kModeSingle = 3;
// The longest frame taken: more than any the standard allows (2,880 bytes,
// layer III free format at 640 kbit/s and 32 kHz) and what encoders make of
// the layers' free format beyond it.
inline constexpr std::int32_t kMpegLongestFrame = 4096;

struct MpegHeader {
  std::int32_t version = 0;      // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5, 3 reserved
  std::int32_t layer = 0;        // 0 I, 1 II, 2 III, 3 reserved
  bool crc = false;
  std::int32_t bitRateIndex = 0; // 0: free format
  std::int32_t sampleRateIndex = 0;
  std::int32_t padding = 0;
  std::int32_t mode = 0;
  std::int32_t modeExtension = 0;
  std::int32_t freeSlots = 0;    // free format: slots of a frame without padding
};

// Version index from the header's two version bits (3 for reserved).
int MpegVersionOf(int bits);
// Bit rate in kbit/s; 0 for index 0 (free format) and 15.
int MpegBitRateKbps(int version, int layer, int index);
// Sample rate in Hz; 0 for index 3.
int MpegSampleRate(int version, int index);
// Bytes of a frame: 144 x rate / sample rate (72 for MPEG-2/2.5 layer III,
// 12 x 4 for layer I) plus the padding slot; for free format the measured
// slots plus padding; 0 when the header has no rate.
int MpegFrameBytes(const MpegHeader& header);
// Bit rate in bit/s, for free format as the measured frames carry it.
int MpegBitRate(const MpegHeader& header);
// The header of four bytes h0..h3; false when it fails the sync and field checks.
bool ParseMpegHeaderBytes(const std::uint8_t* bytes, MpegHeader& header);

// Whether the frame whose header `header` was read at `data[at]` starts a
// stream: the next frame's header has the same version, layer and sample
// rate, or a tag or the end of the data follows the frame. A free-format
// frame is measured by the distance to the next such header (its slots go
// into `header`); one whose next header is not found is not taken.
bool MpegFrameConfirmed(const std::uint8_t* data, std::int32_t size, std::int32_t at, MpegHeader& header);
// Whether the free-format frame `header` (its slots measured) read at
// `data[at]` is followed by a free-format header of the same stream, a tag
// or the end of the data.
bool MpegFreeFrameFollowed(const std::uint8_t* data, std::int32_t size, std::int32_t at, const MpegHeader& header);
// The first confirmed frame header in the bytes, or -1.
std::int32_t FindFirstMpegFrame(const std::uint8_t* data, std::int32_t size, MpegHeader& header);

}  // namespace velto
