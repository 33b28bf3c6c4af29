// The routing table of the Synth Rack's instruments: its defaults from what
// each plug-in says of its outputs, and the dialog that edits it.
#include "plugins/synthrack/SynthOutputRouting.h"

#include <algorithm>
#include <array>

#include "model/base/MuteBytes.h"

namespace velto {
namespace {

// Lies outside the strip range, so RoutedChannel reads it back as kNoSynthOutput.
constexpr std::uint8_t kNoChannelByte = 255;
constexpr std::int32_t kLastChannel = kMixerStripCount - 1;

// Outputs are stored in pairs: output 5 is strips[2][1], the odd half of the third pair.
std::uint8_t& ChannelByte(SynthOutputRouting& routing, int output) { return routing.strips[output / 2][output % 2]; }
std::uint8_t& PanByte(SynthOutputRouting& routing, int output) { return routing.pans[output / 2][output % 2]; }

}  // namespace

std::int32_t RoutedChannel(const SynthOutputRouting& routing, int output) {
  if (output < 0 || output >= kSynthRouteCount) return kNoSynthOutput;
  const std::uint8_t channel = routing.strips[output / 2][output % 2];
  // Any stored byte beyond the last strip counts as no output, not just kNoChannelByte.
  return channel < kMixerStripCount ? channel : kNoSynthOutput;
}

void SetRoutedChannel(SynthOutputRouting& routing, int output, std::int32_t channel) {
  if (output < 0 || output >= kSynthRouteCount) return;
  StoreSharedByte(ChannelByte(routing, output), channel >= 0 && channel < kMixerStripCount ? channel : kNoChannelByte);
}

std::int32_t RoutedPan(const SynthOutputRouting& routing, int output) {
  if (output < 0 || output >= kSynthRouteCount) return kCentrePan;
  return std::min<std::int32_t>(routing.pans[output / 2][output % 2], 127);
}

void SetRoutedPan(SynthOutputRouting& routing, int output, std::int32_t pan) {
  if (output < 0 || output >= kSynthRouteCount) return;
  StoreSharedByte(PanByte(routing, output), std::clamp(pan, 0, 127));
}

// Flags stereo, stereo, mono, mono give channels 0, 0, 1, 2 and pannings 0, 127, 64, 64.
void RouteOutputsByDefault(SynthOutputRouting& routing, std::span<const bool> stereo) {
  std::int32_t channel = 0;
  const int outputs = std::min<int>(static_cast<int>(stereo.size()), kSynthRouteCount);
  for (int j = 0; j < outputs; ++j) {
    SetRoutedChannel(routing, j, channel);
    const bool odd = (j % 2) != 0;
    if (stereo[static_cast<std::size_t>(j)]) {
      SetRoutedPan(routing, j, odd ? 127 : 0);
      // A stereo output moves on to the next channel after its odd half, so the even half leaves
      // the channel for its neighbour. Pairing goes by the output's index, not by where a run of
      // stereo outputs starts. The minimum keeps further outputs on the last channel.
      if (odd) channel = std::min(channel + 1, kLastChannel);
    } else {
      SetRoutedPan(routing, j, kCentrePan);
      channel = std::min(channel + 1, kLastChannel);
    }
  }
}

void ResetSynthOutputRouting(Project* project, int rackSlot) {
  AudioPlugIn* instrument = SynthSlotPlugin(project, rackSlot);
  if (instrument == nullptr) return;
  std::array<bool, kSynthRouteCount> stereo{};
  const std::int32_t outputs = InstrumentOutputCount(*instrument);
  for (int j = 0; j < outputs; ++j) stereo[static_cast<std::size_t>(j)] = IsStereoOutput(*instrument, j);
  RouteOutputsByDefault(project->synthRouting[rackSlot],
                        std::span<const bool>(stereo.data(), static_cast<std::size_t>(outputs)));
}

std::int32_t OutputRoutingRowHeight(std::int32_t clientHeight, std::int32_t outputs) {
  // Comes first so that the division below never sees a count of zero.
  if (outputs <= 0) return 16;
  // A client height of 600 with 32 outputs gives 450 / 32, cut to 14; with 8 outputs it gives 56,
  // which is clamped to 16.
  const auto height = static_cast<std::int32_t>(clientHeight * 0.75 / outputs);
  return std::clamp(height, 12, 16);
}

}  // namespace velto
