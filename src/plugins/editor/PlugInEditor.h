#pragma once
// What the user sees of an audio plug-in slot: the generic PlugIn Editor
// (a row of name, value and fader per effect parameter, up to eight rows
// with a scroll bar, the VST FX Options panel on top for the mixing desk,
// the preset button for the reverbs) or a plug-in's own editor window with
// the panel glued under it. One editor at a time in the whole program, in
// one program-wide frame. GUI thread.
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/widgets/Fader.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/screen/Frame.h"
#include "model/objects/PlayerId.h"
#include "plugins/editor/FxOptionsPanel.h"

namespace velto {

struct AudioPlugIn;

inline constexpr std::int32_t kEditorRows = 8;
inline constexpr std::int32_t kEditorFaderLength = 128;
inline constexpr FourCC kReverbPresetCode = MakeCode("EDRV");

// The sizes the generic editor is arranged from.
struct EditorMeasures {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;              // the editor layout's borders
  std::int32_t boxTop = 0, boxLeft = 0, boxBottom = 0, boxRight = 0;  // the text box layout's
  std::int32_t fontHeight = 0;        // the small font
  std::int32_t lettersWidth = 0;      // 24 small letters
  std::int32_t faderHeight = 0, faderWidth = 0;
  std::int32_t scrollBarWidth = 0;
  std::int32_t presetHeight = 0, presetWidth = 0;  // 0 x 0 without the preset button
  std::int32_t panelHeight = 0;                    // 0 without the options panel
};

struct EditorPlaces {
  std::int32_t visibleRows = 0;
  std::int32_t rowHeight = 0;
  std::int32_t rowTop = 0;
  std::int32_t rowsRight = 0;
  std::int32_t textBoxHeight = 0, textBoxWidth = 0;
  std::int32_t height = 0, width = 0;
  bool scrolls = false;
  std::int32_t faderLeft = 0;
  std::int32_t presetTop = 0, presetLeft = 0;
  // The top of row r's fader.
  std::int32_t FaderTop(std::int32_t r, std::int32_t faderHeight) const {
    return rowTop + r * rowHeight + (rowHeight - faderHeight) / 2;
  }
};

EditorPlaces ArrangePlugInEditor(const EditorMeasures& m, std::int32_t parameterCount);

// The fader position of a parameter value 0 to 1, and back.
std::int32_t FaderValueOfParameter(float value);
float ParameterOfFaderValue(std::int32_t value);

class PlugInEditor : public Iactor {
 public:
  PlugInEditor();
  std::int32_t Draw(FourCC code) override;  // DrawPlugInEditor
  std::int32_t HandleEvent() override;      // HandlePlugInEditorEvent

  std::int32_t slot = -1;
  AudioPlugIn* instance = nullptr;  // fetched again after every reorganisation
  PlayerId destination = NoPlayerId;
  std::int32_t parameterCount = 0;
  std::int32_t first = 0;  // the first shown parameter
  EditorPlaces places;
  FxOptionsPanel panel;
  Button presetButton;
  std::array<Fader, kEditorRows> faders;
  ScrollBar scrollBar;
};

// The program-wide editor and its frame.
PlugInEditor& ThePlugInEditor();
Frame& ThePlugInEditorFrame();
// At program end, while the object memory is still there.
void DestroyPlugInEditor();

// The mixing desk's call: a VST plug-in with its own editor gets that with
// the options panel under it, unless `generic`; every other plug-in the
// generic editor with the panel on top. Nothing for an empty slot.
void OpenSlotEditor(std::int32_t slot, PlayerId destination, bool generic);
// The Synth Rack's call: the instrument's own editor, or the generic editor
// without the options panel.
void EditSynthRackPlugIn(std::int32_t slot, PlayerId destination);
void OpenPlugInEditor(std::int32_t slot, PlayerId destination, bool withOptions);
// Only the options panel, under the open native editor window.
void OpenNativePlugInEditor(std::int32_t slot, PlayerId destination);
// Closes the frame and the native editor window; called before any slot changes.
void ClosePlugInEditor();
// Closes what shows the slot's plug-in.
void CloseEditorsOfSlot(std::int32_t slot);
void RedrawPlugInEditorFrame();
// The faders follow parameters changed elsewhere (automation, MIDI).
void RefreshPlugInEditorFaders(PlugInEditor& editor, bool forced);

}  // namespace velto
