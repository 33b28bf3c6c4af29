#pragma once
// Skins: the folders under "Skins" that hold an "Interface.Set", the Skin
// Chooser that shows them with their previews, and the switch to another
// skin while the program runs, back to the previous one when the new one
// does not load.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velto {

inline constexpr int kMaxSkins = 32;
inline constexpr int kSkinNameSize = 24;  // 23 characters and the zero

struct SkinEntry {
  std::array<char, kSkinNameSize> shown{};  // capitalised, shortened to 23 characters
  std::string folder;                       // the folder's own name, as the file system has it
};

// The qualifying folders in the order found (at most 32), and the index of
// the current skin's folder (letter case ignored), else 0.
std::vector<SkinEntry> ListSkins(std::int32_t* current);
// Switches to the skin folder (its exact name under "Skins"); false when it
// did not load and the previous skin was loaded again.
bool SwitchSkinTo(const std::string& folder);
// The Skin Chooser: the chosen entry's index, or -1 when cancelled.
std::int32_t OpenSkinChooser(const std::vector<SkinEntry>& skins, std::int32_t current);
// The user function: the chooser, then the switch.
void SwitchSkin();

}  // namespace velto
