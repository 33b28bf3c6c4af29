#pragma once
// "Set Current Grid": the Grids list at the control panel, the swing factor
// box and the sequence pool ("My Sequence ...") it reaches, and SelectGrid,
// which makes a built-in grid the project's grid and moves the points of a
// swing grid by the project's swing factor.
#include <cstdint>

namespace velto {

class Frame;
struct Project;

inline constexpr int kGridListEntries = 19;
inline constexpr int kMyGridEntry = 17;
inline constexpr int kSwingFactorEntry = 18;
inline constexpr int kFirstSwingGrid = 12;
inline constexpr std::int32_t kMaxSwing = 90;

void ChooseCurrentGrid();
// Indexes 0 to 16; others change nothing.
void SelectGrid(Project* project, int index);
// The Grids list's window callback: -1 when it used the event.
std::int32_t GridsListHandler(Frame& window);
// The list entry of the project's grid: its built-in index, or "My Sequence ...".
int GridListEntry(const Project& project);

}  // namespace velto
