#pragma once
// The skin's layout ids and colours of the Song Composer, the Loop Composer and the Play Room,
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

namespace velto {

class SettingsTable;

enum ArrangeLayout : int {
  kComposerTrackHeaderButtonLayout, kComposerTrackLaneLayout, kComposerPartLayout,
  kLoopArrangeTitlesLayout, kLoopArrangeLooperLayout, kLoopArrangeRecordLayout, kPlayRoomLayout,
  kPlayRoomButtonsLayout, kArrangeLayoutCount
};
extern std::array<std::int32_t, kArrangeLayoutCount> ArrangeLayouts;

void RegisterArrangeInterfaceSettings(SettingsTable& table);
// Back to the built-in layouts and the default colours (tests).
void ResetArrangeInterfaceSettings();

}  // namespace velto
