#include "arrange/ArrangeSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kArrangeLayoutCount> ArrangeLayouts{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kArrangeLayoutCount] = {
    "ComposerTrackHeaderButtonLayout", "ComposerTrackLaneLayout", "ComposerPartLayout",
    "LoopArrangeTitlesLayout", "LoopArrangeLooperLayout", "LoopArrangeRecordLayout",
    "PlayRoomLayout", "PlayRoomButtonsLayout"};

}  // namespace

void RegisterArrangeInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, ArrangeLayouts);
}

void ResetArrangeInterfaceSettings() {
  ArrangeLayouts = {};
}

}  // namespace velto
