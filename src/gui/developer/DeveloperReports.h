#pragma once
// Two checks of the skin offered by the developer menu.
#include <cstdint>

namespace velto {

// The report texts, one line each ("\n"-separated); empty when nothing was
// found. `text` holds `capacity` bytes; lines that do not fit are left out.
void UnusedGraphicsText(char* text, std::int32_t capacity);
void FullBlackMaskLayoutsText(char* text, std::int32_t capacity);

// Lists every loaded layout that no layout setting holds and every loaded
// skin texture that no colour setting names, in a text window, or shows
// "No unused grafics :-)" briefly.
void ReportUnusedGraphics();
// Lists every loaded layout whose one mask is black in all nine parts, or
// shows "No such layouts found" briefly.
void ReportFullBlackMaskLayouts();

}  // namespace velto
