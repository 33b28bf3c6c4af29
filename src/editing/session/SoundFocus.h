#pragma once
// The links from the structure editors to the sounds and the other
// editors: making the sound of a part or an event current (and showing its
// editor in the Sound Frame), opening the right sequence editor for a part,
// and hearing a note or an event while the mouse button (or Tab) is held.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct Event;

// Makes the sound current in its editor and, with `open`, shows that
// editor. 0 without a current project or when called from inside itself.
std::int32_t MakeSoundCurrent(PlayerId sound, std::int32_t key, bool open);
void OpenSoundEditor(PlayerId sound);
// The focus player follows the edited part's player (or the event's own).
std::int32_t SelectEditedPlayer(const Event* event);
// The sequence's own editor, else the Grafix Editor for a sequence with
// fewer notes than other events, else the Key Editor.
FourCC PartEditorCode(const struct Sequence* sequence);
void OpenPartEditor();
void JumpToPlayerEditor();
// Plays the key on the sound until the mouse buttons are released, and
// at least kShortestPreviewMs, so that a quick click is heard too.
inline constexpr std::int32_t kShortestPreviewMs = 200;
void PreviewNote(PlayerId sound, std::int32_t key);
// Plays the event through the edited part's player while a mouse button or Tab is held.
void PreviewEvent(const Event& event);

// The mixing desk lies above: the program installs what shows one of its
// strips (section 0 to 2, strip 0 to 7) while the desk is the Sound Frame's
// window; null takes it away (nothing is shown then).
using ShowDeskStrip = void (*)(int section, int strip);
void SetShowDeskStrip(ShowDeskStrip show);

}  // namespace velto
