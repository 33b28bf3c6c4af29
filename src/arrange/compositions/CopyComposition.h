#pragma once
// Copying a composition into another: its settings, track set-up, mute
// groups, initial events and parts, or with "Copy WYHIWYG" only the parts
// that are heard, moved so that the first of them starts at 0.
#include <cstdint>

namespace velto {

struct Composition;

// The Copy dialog's two switches, kept while the program runs (not saved).
extern std::int16_t CopyWhatYouHear;    // "Copy WYHIWYG", off at the start
extern std::int16_t SelectCopyAtOnce;   // "Select immediately", on at the start
void ResetCopyCompositionOptions();

// Source null: the current composition. Target null: asks for a new one
// (the dialog sets the options); a given target switches both options off.
void CopyComposition(Composition* source, Composition* target);
// The copy itself, with the options as they stand: refuses the source as
// target and asks before it overwrites a composition with parts.
void CopyCompositionInto(Composition* source, Composition* target);

}  // namespace velto
