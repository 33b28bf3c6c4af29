#pragma once
// The main screen as a whole: the control panel and the two main frames,
// opened after the engine started, rebuilt after a skin switch, and their
// hosted windows closed at the end.

namespace velto {

// Builds the panel, opens both frames with their empty content and arranges
// them as MainWindowSetup says.
void OpenMainWindow();
// After the skin graphics were reloaded: the panel and both frames again,
// each frame reopening the window it hosted.
void RebuildMainWindow();
// The user functions of the main screen: the empty frames, the Help menu,
// the toggles of the enlarged frames.
void InstallMainScreenActions();

}  // namespace velto
