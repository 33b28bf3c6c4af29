/*
 * Offers a section's strip names in a list and turns the chosen row into a strip number, with the
 * code deciding both the section and whether "None" leads the list.
 */
#include "sound/mixer/MixerChannelChooser.h"

#include <vector>

#include "controls/choosers/Chooser.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"

namespace velto {

std::int32_t ChooseMixerChannel(std::int32_t y, std::int32_t x, const char* title, FourCC code) {
  struct Kind {
    FourCC withNone;
    FourCC without;
    int section;
  };
  static constexpr Kind kKinds[] = {{MakeCode("chan"), MakeCode("CHAN"), kChannelsSection},
                                    {MakeCode("aux"), MakeCode("AUX"), kAuxSection},
                                    {MakeCode("out"), MakeCode("OUT"), kOutputsSection}};
  const Project* project = CurrentProject();
  if (project == nullptr) return -2;
  for (const Kind& kind : kKinds) {
    if (code != kind.withNone && code != kind.without) continue;
    const bool none = code == kind.withNone;
    std::vector<const char*> rows;
    if (none) rows.push_back("None");
    // The rows point into the project's names and are not copies.
    for (const auto& name : project->mixer.names[kind.section]) rows.push_back(name);
    const std::int32_t row = ChooseFromListV(y, x, title, rows);
    if (!none) return row >= 0 ? row : -1;
    // "None" takes row 0, so row 3 is strip 2 and row 0 becomes -1; leaving the list therefore
    // needs -2.
    return row >= 0 ? row - 1 : -2;
  }
  return -2;
}

}  // namespace velto
