#pragma once
// The default skin's colours: dark, flat, one blue accent.
#include "kernel/ColourWord.h"

namespace skinmaker::colour {

using velto::ColourWord;
using velto::MakeColour;

inline constexpr ColourWord kScreen = MakeColour(28, 31, 36);    // behind all frames
inline constexpr ColourWord kArea = MakeColour(24, 26, 31);      // editor and desk areas
inline constexpr ColourWord kPanel = MakeColour(38, 42, 49);     // frame work areas, dialogs
inline constexpr ColourWord kTitle = MakeColour(44, 49, 57);     // title bars
inline constexpr ColourWord kRaised = MakeColour(49, 54, 63);    // buttons, state 0
inline constexpr ColourWord kPressed = MakeColour(59, 66, 77);   // pressed or on
inline constexpr ColourWord kField = MakeColour(30, 33, 39);     // sunken value fields
inline constexpr ColourWord kOutline = MakeColour(20, 22, 26);   // every box's outline
inline constexpr ColourWord kHighlight = MakeColour(63, 70, 80); // its inner top-left line
inline constexpr ColourWord kText = MakeColour(216, 220, 226);
inline constexpr ColourWord kDimText = MakeColour(139, 147, 160);
inline constexpr ColourWord kAccent = MakeColour(61, 139, 253);
inline constexpr ColourWord kAccentDim = MakeColour(44, 72, 118);  // selected rows
inline constexpr ColourWord kRecord = MakeColour(229, 72, 77);
inline constexpr ColourWord kPlay = MakeColour(48, 164, 108);
inline constexpr ColourWord kWarning = MakeColour(245, 165, 36);
inline constexpr ColourWord kWhite = MakeColour(255, 255, 255);
inline constexpr ColourWord kBlack = MakeColour(0, 0, 0);

}  // namespace skinmaker::colour
