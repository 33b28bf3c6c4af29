#pragma once
// What the mixing desk asks of the plug-in host, which lies above it: the
// insert slot's chooser, a slot plug-in's editor, closing the one open
// plug-in editor before slots move, and an instrument's output count. The
// stand-ins choose and open nothing and count no outputs; the program
// installs the host's (PlugInEditorsForMixingDesk).
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct AudioPlugIn;

struct MixingDeskSeams {
  // The slot chooser at (y, x) for (section, strip, slot), the choice
  // written into the slot: -1 when the slot changed, else 0.
  std::int32_t (*chooseSlotPlugIn)(std::int32_t y, std::int32_t x, std::int32_t section, std::int32_t strip,
                                   std::int32_t slot);
  // The editor of the plug-in in the project's plug-in slot, editing for
  // `destination`; `generic` opens the generic editor even for a plug-in
  // with its own window.
  void (*openSlotEditor)(std::int32_t plugInSlot, PlayerId destination, bool generic);
  void (*closePlugInEditor)();
  // The audio outputs of a Synth Rack instrument.
  std::int32_t (*instrumentOutputs)(AudioPlugIn* instrument);
};

MixingDeskSeams& TheMixingDeskSeams();
void InstallMixingDeskSeams(const MixingDeskSeams& seams);
void ResetMixingDeskSeams();

}  // namespace velto
