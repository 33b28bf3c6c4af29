/*
 * Finds a strip's sources by searching backwards: each request walks the patches, the synth
 * routing, the slots or the output settings and collects the names of those that point at the
 * strip. MixerStripSources picks the search by section, and ShowMixerStripSources puts its lines
 * into a window.
 */
#include "sound/mixer/DeskSources.h"

#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Format.h"
#include "model/objects/CurrentObjects.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Patch.h"
#include "sound/mixer/DeskPlugIns.h"

namespace velto {
namespace {

// Caps the output count a plug-in reports, so that the routing table is read at pairs 0 to 15 and
// no further.
constexpr std::int32_t kMostRoutedOutputs = 32;

std::string Line(const char* format, const char* name) {
  char text[kFormatCapacity];
  Format(format, text, name);
  return text;
}

void ChannelSources(Project& project, int strip, std::vector<std::string>& lines) {
  for (const Patch* patch = project.patches; patch != nullptr; patch = patch->Next()) {
    if (patch->output == strip) lines.push_back(Line("Patch '%s'", PatchDisplayName(patch)));
  }
  for (int rack = 0; rack < kSynthRackSlotCount; ++rack) {
    AudioPlugIn* instrument = SynthSlotPlugin(&project, rack);
    if (instrument == nullptr) continue;
    const std::int32_t outputs = std::min(TheMixingDeskSeams().instrumentOutputs(instrument), kMostRoutedOutputs);
    const SynthOutputRouting& routing = project.synthRouting[rack];
    for (std::int32_t output = 0; output < outputs; ++output) {
      // Outputs are routed in pairs: output 5 is found at pair 2, side 1.
      if (routing.strips[output / 2][output % 2] == strip) {
        lines.push_back(Line("Virtual Synth '%s'", SynthSlotName(&project, rack, nullptr)));
        // One matching output is enough; without the break an instrument playing into the strip
        // with both sides would be listed twice.
        break;
      }
    }
  }
}

void AuxSources(const Project& project, int group, std::vector<std::string>& lines) {
  const MixerStripSettings& mixer = project.mixer;
  for (int channel = 0; channel < kMixerStripCount; ++channel) {
    for (int slot = 0; slot < kMixerSlotCount; ++slot) {
      // A send entry is the send kind with the group number added. Slots are checked one by one,
      // so a channel with two sends to the same group appears twice.
      if (LoadDeskValue(mixer.slots[kChannelsSection][channel][slot]) == kSlotSendEntry + static_cast<std::uint32_t>(group)) {
        lines.push_back(Line("Audio Mixdesk channel '%s'", mixer.names[kChannelsSection][channel]));
      }
    }
  }
}

void OutputSources(const Project& project, int output, std::vector<std::string>& lines) {
  const MixerStripSettings& mixer = project.mixer;
  for (const auto& [section, format] : {std::pair{kChannelsSection, "Audio Mixdesk channel '%s'"},
                                        std::pair{kAuxSection, "Audio Mixdesk aux-group '%s'"}}) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      // An output is a plain strip index here. Channels come before aux groups, following the
      // order of the pairs above.
      if (LoadDeskValue(mixer.output[section][strip]) == output) lines.push_back(Line(format, mixer.names[section][strip]));
    }
  }
}

}  // namespace

std::vector<std::string> MixerStripSources(Project& project, int section, int strip) {
  std::vector<std::string> lines;
  switch (section) {
    case kChannelsSection: ChannelSources(project, strip, lines); break;
    case kAuxSection: AuxSources(project, strip, lines); break;
    case kOutputsSection: OutputSources(project, strip, lines); break;
    // An unknown section yields an empty list, which the window function reports as no sources.
    default: break;
  }
  return lines;
}

void ShowMixerStripSources(std::int32_t y, std::int32_t x, int section, int strip) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  const std::vector<std::string> lines = MixerStripSources(*project, section, strip);
  if (lines.empty()) {
    ShowBriefMessage("No sources");
    return;
  }
  TextDocument document;
  for (const std::string& line : lines) AddTextLineText(document, line.c_str(), 1);
  ShowTextWindow(y, x, "Audio comes from ...", document, 1);
  // Released after the window call, which is given this document.
  FreeText(document);
}

}  // namespace velto
