#pragma once
// The build's default skin, loaded once for a benchmark that draws windows.
#include <cstdlib>
#include <cstring>

#include "BenchMust.h"
#include "gui/regions/Region.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Errors.h"

namespace velto::bench {

// True once the skin of the build's program folder is loaded.
inline bool LoadDefaultSkin() {
  static const bool loaded = [] {
    ::setenv("VELTO_HOME", VELTO_APP_DIR, 1);
    std::strcpy(GrafXFolder, "Skins\\Default");
    ErrorTreshold = 32000;
    velto::bench::Must(InitFileBuffers(), "InitFileBuffers");
    InitRegionPool(16384);
    return Succeeded(LoadGraphics());
  }();
  return loaded;
}

}  // namespace velto::bench
