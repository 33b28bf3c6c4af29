#pragma once
// The skin's colours. The default skin is dark, flat, with one blue accent;
// UseLightPalette turns them into the light skin's before it is drawn.
#include "kernel/bytes/ColourWord.h"

namespace skinmaker::colour {

using velto::ColourWord;
using velto::MakeColour;

inline ColourWord kScreen = MakeColour(28, 31, 36);    // behind all frames
inline ColourWord kArea = MakeColour(24, 26, 31);      // editor and desk areas
inline ColourWord kPanel = MakeColour(38, 42, 49);     // frame work areas, dialogs
inline ColourWord kTitle = MakeColour(44, 49, 57);     // title bars
inline ColourWord kRaised = MakeColour(49, 54, 63);    // buttons, state 0
inline ColourWord kPressed = MakeColour(59, 66, 77);   // pressed or on
inline ColourWord kField = MakeColour(30, 33, 39);     // sunken value fields
inline ColourWord kOutline = MakeColour(20, 22, 26);   // every box's outline
inline ColourWord kHighlight = MakeColour(63, 70, 80); // its inner top-left line
inline ColourWord kText = MakeColour(216, 220, 226);
inline ColourWord kDimText = MakeColour(139, 147, 160);
inline ColourWord kLitText = MakeColour(255, 255, 255);  // a switch that is on
inline ColourWord kAccent = MakeColour(61, 139, 253);
inline ColourWord kAccentDim = MakeColour(44, 72, 118);  // selected rows
inline ColourWord kOnAccentDim = MakeColour(255, 255, 255);  // the time bar's text on kAccentDim
inline ColourWord kRecord = MakeColour(229, 72, 77);
inline ColourWord kPlay = MakeColour(48, 164, 108);
inline ColourWord kWarning = MakeColour(245, 165, 36);
// Alternating rows and lanes, the current lane, tool tips.
inline ColourWord kAlternate = MakeColour(42, 46, 54);
inline ColourWord kLaneAlternate = MakeColour(28, 31, 37);
inline ColourWord kLaneCurrent = MakeColour(34, 40, 52);
inline ColourWord kTip = MakeColour(56, 62, 73);
// The title row of the editors' info lines, under text in kText.
inline ColourWord kInfoTitle = MakeColour(45, 50, 59);
inline constexpr ColourWord kWhite = MakeColour(255, 255, 255);
inline constexpr ColourWord kBlack = MakeColour(0, 0, 0);

// The light skin: pale surfaces, dark text, the same accents.
inline void UseLightPalette() {
  kScreen = MakeColour(214, 218, 224);
  kArea = MakeColour(246, 247, 249);
  kPanel = MakeColour(232, 235, 239);
  kTitle = MakeColour(219, 224, 231);
  kRaised = MakeColour(242, 244, 247);
  kPressed = MakeColour(206, 214, 226);
  kField = MakeColour(252, 252, 253);
  kOutline = MakeColour(150, 158, 170);
  kHighlight = MakeColour(255, 255, 255);
  kText = MakeColour(32, 36, 42);
  kDimText = MakeColour(98, 106, 118);
  kLitText = MakeColour(16, 72, 168);  // white would vanish on the pale "on" face
  kAccent = MakeColour(30, 110, 230);
  kAccentDim = MakeColour(188, 209, 240);
  kOnAccentDim = MakeColour(16, 40, 96);  // white would vanish on the pale band
  kRecord = MakeColour(214, 52, 60);
  kPlay = MakeColour(26, 142, 88);
  kWarning = MakeColour(214, 134, 10);
  kAlternate = MakeColour(238, 241, 245);
  kLaneAlternate = MakeColour(240, 242, 245);
  kLaneCurrent = MakeColour(226, 233, 244);
  kTip = MakeColour(255, 250, 220);
  kInfoTitle = MakeColour(204, 214, 228);
}

}  // namespace skinmaker::colour
