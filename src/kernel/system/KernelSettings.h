#pragma once
#include <cstdint>

namespace velto {

class SettingsTable;

// Settings of the platform layer (program settings).
extern std::int32_t SmoothGrafixTransfers;
extern std::int32_t AutoNumLockOn;
extern std::int32_t SoftIactPolling;

// Settings of the kernel (program settings).
extern std::int32_t OSWindow_Y;  // window top, or -1 full screen, -2 maximised, -3..-5 presets
extern std::int32_t OSWindow_X;
extern std::int32_t OSWindow_H;
extern std::int32_t OSWindow_W;
extern std::int32_t FirstUserSession;
extern std::int32_t FrameSpace;
extern std::int32_t RegionSpace;
extern std::int32_t GrayoutDisabledIactors;
extern std::int32_t MouseOverHelp;
extern char HelpText[256];
inline constexpr int kFavoriteFilePaths = 16;
extern char FavoriteFilePath[kFavoriteFilePaths][256];
// Where the user last took or put sound files: the sound files' chooser
// opens there in the next run of the program.
extern char SoundFilesFolder[256];
extern std::int32_t RamUsage;
extern std::int32_t HandleTableSize;
extern std::int32_t FileChooserEntries;
extern std::int32_t FileChooserFont;
extern std::int32_t Shadowing;
extern std::int32_t ScrollBarType;

// Settings of the interface (the skin's settings file). The four colour
// settings belong to the drawing library, which registers them itself.
inline constexpr int kLayoutSettingCount = 38;
// Indices into LayoutSettings, named after their keys.
enum LayoutSetting : int {
  kStandardButtonLayout,
  kDefaultEnterButtonLayout,
  kDefaultEscapeButtonLayout,
  kStandardUntitledFrameLayout,
  kStandardFrameTitleLayout,
  kStandardFrameWorkLayout,
  kUpdateLabelLayout,
  kUpdateValueLayout,
  kFramedUpdateSingleLayout,
  kFramedUpdateTitleLayout,
  kFramedUpdateWorkLayout,
  kVerScrollBarLayout,
  kVerScrollButtonLayout,
  kHorScrollBarLayout,
  kHorScrollButtonLayout,
  kFaderValueLayout,
  kFaderLabelLayout,
  kVerFaderKnobLayout,
  kVerFaderBodyLayout,
  kHorFaderKnobLayout,
  kHorFaderBodyLayout,
  kKnobValueLayout,
  kKnobLabelLayout,
  kMessageLayout,
  kQuestionLayout,
  kErrorLayout,
  kProgressBarLayout,
  kProgressBarTextLayout,
  kChooseFrameTitleLayout,
  kChooseFrameWorkLayout,
  kChooseFrameUntitledLayout,
  kChooserEntryLayout,
  kMenuContourLayout,
  kMenuButtonLayout,
  kMenuLayout,
  kMenuEntryLayout,
  kMouseOverHelpLayout,
  kDividorLayout,
};
// The skin's layout ids of the standard widgets, in registration order
// (StandardButtonLayout first, DividorLayout last).
extern std::int32_t LayoutSettings[kLayoutSettingCount];
extern const char* const kLayoutSettingKeys[kLayoutSettingCount];
extern std::int32_t ShadowInSize;
extern std::int32_t ShadowOutSize;

void RegisterPlatformSettings(SettingsTable& table);
void RegisterKernelSettings(SettingsTable& table);
void RegisterLayoutSettings(SettingsTable& table);

}  // namespace velto
