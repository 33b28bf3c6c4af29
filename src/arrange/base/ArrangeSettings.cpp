#include "arrange/base/ArrangeSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::int32_t LoopComposerTrackSize = 3;
std::int32_t ShowSongComposerPool = -1;
std::int32_t PlayRoomFontSize = 0;
std::int32_t PlayRoomReceivesProgChanges = -1;
std::array<std::int32_t, kArrangeLayoutCount> ArrangeLayouts{};

namespace {

// Switches are registered 0 to 1: the table reads any non-zero value as on.
const PlainSettingKey kPlainKeys[] = {
    {"LoopComposerTrackSize", 'I', &LoopComposerTrackSize, 0, 3, 3},
    {"ShowSongComposerPool", 'W', &ShowSongComposerPool, 0, 1, -1},
    {"PlayRoomFontSize", 'I', &PlayRoomFontSize, 0, 2, 0},
    {"PlayRoomReceivesProgChanges", 'W', &PlayRoomReceivesProgChanges, 0, 1, -1},
};

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kArrangeLayoutCount] = {
    "ComposerTrackHeaderButtonLayout", "ComposerTrackLaneLayout", "ComposerPartLayout",
    "LoopArrangeTitlesLayout", "LoopArrangeLooperLayout", "LoopArrangeRecordLayout",
    "PlayRoomLayout", "PlayRoomButtonsLayout"};

}  // namespace

void RegisterArrangeSettings(SettingsTable& table) { RegisterPlainKeys(table, kPlainKeys); }

void RegisterArrangeInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, ArrangeLayouts);
}

void ResetArrangeSettings() {
  ResetPlainKeys(kPlainKeys);
  ArrangeLayouts = {};
}

}  // namespace velto
