#pragma once
// The list of compositions the Loop Composer and the Song Composer show
// (list code ARPL): a choice makes the composition current; a right click
// offers New, Rename, Copy ... and Delete.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

struct ChooserEntries;
class Button;
class Chooser;
class Iactor;

inline constexpr FourCC kRecordJamCode = MakeCode("RECA");

// For the composers' event handlers: -1 when the current input event was
// one of their composition list's and was handled, else 0.
std::int32_t HandleCompositionPoolEvent();
// Fills the list with the song and loop compositions of the current project
// that are no undo copies, each with its kind's icon.
void FillCompositionPoolList(ChooserEntries& list);
// The composers' left column: the composition list over the "Record Jam
// Session" button, `width` wide and as high as the window.
void OpenCompositionPoolColumn(Iactor& window, Chooser& list, Button& recordButton, std::int32_t width);
// RECA: starts a jam session's recording, or ends any recording; the button shows which.
void ToggleJamRecording(Button& recordButton);

}  // namespace velto
