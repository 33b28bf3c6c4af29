#pragma once
// "Preferences": the program settings in five groups, four dialogs of
// labelled fields and the raw list of every key. The menu of groups comes
// back after each dialog; when it is dismissed the settings file is written.
#include <cstdint>

namespace velto {

void EditPreferences();
void EditMusicalPreferences();
void EditGraphicalPreferences();
void EditTechnicalPreferences();
void EditOtherPreferences();
void EditAdvancedPreferences();

// The "Window Setup" choice of a MainWindowSetup code and back; a code that
// is none of the six orders shows the default order's choice.
std::int32_t WindowSetupChoice(std::int32_t code);
std::int32_t WindowSetupCode(std::int32_t choice);
// The "OS Window Size" choice of OSWindow_Y: 0 to 4 for -1 to -5, 5 "User".
std::int32_t WindowSizeChoice(std::int32_t windowY);

// What the Technical Preferences compare to decide whether the engine must
// be restarted.
struct EngineChoices {
  std::int32_t macAudioEngineMode;
  std::int32_t disableAudio;
  std::int32_t disableMidi;
  std::int32_t realTimePriority;
  bool operator==(const EngineChoices&) const = default;
};
// Applies the dialog's copies of the disable switches after OK, restarting
// the engine only when one of the four changed.
void ApplyEngineChoices(const EngineChoices& before, const EngineChoices& after);

// Forgets the confirmation of "Advanced" (tests).
void ForgetAdvancedConfirmation();

}  // namespace velto
