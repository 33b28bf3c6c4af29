#pragma once
// The settings of the Song Composer, the Loop Composer and the Play Room
// (program settings) and the skin's layout ids of their parts, each
// registered under its own name.
#include <array>
#include <cstdint>

namespace velto {

class SettingsTable;

extern std::int32_t LoopComposerTrackSize;
extern std::int32_t ShowSongComposerPool;
extern std::int32_t PlayRoomFontSize;
extern std::int32_t PlayRoomReceivesProgChanges;

enum ArrangeLayout : int {
  kComposerTrackHeaderButtonLayout, kComposerTrackLaneLayout, kComposerPartLayout,
  kLoopArrangeTitlesLayout, kLoopArrangeLooperLayout, kLoopArrangeRecordLayout, kPlayRoomLayout,
  kPlayRoomButtonsLayout, kArrangeLayoutCount
};
extern std::array<std::int32_t, kArrangeLayoutCount> ArrangeLayouts;

void RegisterArrangeSettings(SettingsTable& table);
void RegisterArrangeInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetArrangeSettings();

}  // namespace velto
