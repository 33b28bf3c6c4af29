#pragma once
// The Sequence menu's commands: their actions installed by code.
namespace velto {

// Installs the actions of the Sequence-menu functions (quantize, rotate,
// time, name and length, type and player, duplicate, calculations, keys,
// note lengths, doubles, repeats, thinning and the whole-sequence functions)
// and of Cycled and Stepped Record.
void InstallSequenceFunctionActions();

}  // namespace velto
