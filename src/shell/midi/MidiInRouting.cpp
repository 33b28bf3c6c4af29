#include "shell/midi/MidiInRouting.h"

#include <atomic>
#include <cstdio>

#include "controls/updaters/FramedUpdate.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// The MIDI players, patches, programs, desk slots and Synth Rack
// instruments, "MIDI Input Player" and "No Player".
constexpr std::uint32_t kRouteSounds = kListMidiPlayers | kListPatches | kListPrograms | kListMixingDesk |
                                       kListSynthRack | kListMidiInputPlayer | kListNoPlayer;

// The fields keep a pointer to their label.
const std::array<std::array<char, 16>, 16>& ChannelLabels() {
  static const std::array<std::array<char, 16>, 16> labels = [] {
    std::array<std::array<char, 16>, 16> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
      std::snprintf(made[i].data(), made[i].size(), "Channel %2i : ", static_cast<int>(i + 1));
    }
    return made;
  }();
  return labels;
}

}  // namespace

MidiInRoutes ReadMidiInRoutes(const Project& project) {
  MidiInRoutes routes{};
  for (std::size_t i = 0; i < routes.size(); ++i) {
    routes[i] = std::atomic_ref<PlayerId>(const_cast<PlayerId&>(project.midiInputRouting[i]))
                    .load(std::memory_order_relaxed);
  }
  return routes;
}

void StoreMidiInRoutes(Project& project, const MidiInRoutes& routes) {
  for (std::size_t i = 0; i < routes.size(); ++i) {
    std::atomic_ref<PlayerId>(project.midiInputRouting[i]).store(routes[i], std::memory_order_relaxed);
  }
}

void EditMidiInChannelRouting() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // The fields edit a copy, so the engine never sees a route half written.
  MidiInRoutes routes = ReadMidiInRoutes(*project);
  FramedUpdate dialog;
  SetHelpKeyText(dialog, CurrentUserFuncTitle(true));
  for (std::size_t i = 0; i < routes.size(); ++i) {
    InitSoundField(*AddUpdater(dialog), ChannelLabels()[i].data(), &routes[i], kRouteSounds, 0);
  }
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte == kFramedUpdateOk && CurrentProject() == project) StoreMidiInRoutes(*project, routes);
}

}  // namespace velto
