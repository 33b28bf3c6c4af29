#pragma once
// The skin pictures and templates the main module owns for several windows:
// the picture buttons of the two main frames, the small level meter, four
// named pictures, the control-panel template and the mixing desk's two
// channel templates. Loaded when the module starts and after a skin switch,
// freed at its end and before a skin switch.
#include <cstdint>

#include "gui/skin/Picture.h"
#include "gui/skin/PictureSheet.h"

namespace velto {

enum MainPictureIndex : int {
  // The Structure Frame's buttons.
  kArrangeMenuButton,
  kSequenceMenuButton,
  kEditMenuButton,
  kPlayRoomButton,
  kArrangeEditorButton,
  kKeyEditorButton,
  kGrafixEditorButton,
  kListEditorButton,
  // The Sound Frame's buttons.
  kAddASoundButton,
  kProgramEditorButton,
  kPatchEditorButton,
  kWaveLaboButton,
  kSynthRackButton,
  kMixingDeskButton,
  kSoundWindowFollowButton,
  kLittleVu,
  // The four named pictures, "@GF\Vlt_<name>.Bmp".
  kMidiIndicators,
  kPosLine,
  kFxBypass,
  kReverbEdit,
  kMainPictureCount
};

enum MainTemplateIndex : int {
  kControlPanelTemplate,
  kMixingDeskHotChannelTemplate,
  kMixingDeskSmallChannelTemplate,
  kMainTemplateCount
};

// Every picture of the table; one that does not load becomes a copy of the
// placeholder picture, so that every later draw works.
void LoadMainPictures();
// Frees every picture that is not the placeholder.
void FreeMainPictures();
// A picture by index; an empty picture outside the table.
const Picture& MainPicture(int index);
// True when the picture is the placeholder that stands for a missing file.
bool IsPlaceholderPicture(const Picture& picture);

// The three templates; one that does not load stays empty (no bitmap).
void LoadMainTemplates();
void FreeMainTemplates();
const PictureSheet& MainTemplate(int index);

}  // namespace velto
