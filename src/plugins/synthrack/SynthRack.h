#pragma once
// The Synth Rack: the Sound Frame's window of the project's five VST
// instruments, one row a slot: number, level meter, the instrument's name,
// its program with arrows, and the buttons "Output Routing", "Edit",
// "Load", "Save" and "Options". Tracks play an instrument through the
// players of its slot (SynthRackPlayerId).
#include <array>
#include <cstdint>

#include "controls/widgets/ScrollBar.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Project.h"

namespace velto {

// The fields of a row, in row coordinates.
enum SynthRowField : int {
  kSlotField,      // SLOT the whole row
  kIndexField,     // INDX slot number
  kMeterField,     // DEL level meter
  kSynthLabel,     // SLBL "Synth"
  kSynthName,      // SDIS instrument name box
  kProgramLabel,   // PLBL "Program"
  kProgramName,    // PDIS program name box
  kPreviousArrow,  // PALF
  kNextArrow,      // PARG
  kRoutingButton,  // ODIS "Output Routing"
  kEditButton,     // EBTN "Edit"
  kLoadButton,     // LBTN "Load"
  kSaveButton,     // SBTN "Save"
  kOptionsButton,  // XBTN "Options"
  kSynthRowFieldCount
};

// The insets of a layout's content.
struct Borders {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// What the row's layout depends on, measured from the skin.
struct SynthRowMetrics {
  std::int32_t smallLetter = 0;          // width of a small 'a'
  std::int32_t smallHeight = 0;
  std::int32_t indexWidth = 0, indexHeight = 0;  // "00" in the medium font
  std::int32_t meterHeight = 0, meterWidth = 0;
  std::int32_t iconSize = 0;
  std::int32_t synthLabelWidth = 0, programLabelWidth = 0;
  std::int32_t editWidth = 0, loadSaveWidth = 0, optionsWidth = 0;  // texts only
  Borders slot;     // the row box
  Borders display;  // the name boxes
  Borders button;
};

struct SynthRowLayout {
  std::array<Rect, kSynthRowFieldCount> fields{};
  std::int32_t height = 0;
  std::int32_t gap = 0;
  std::int32_t boxLetters = 0;
};

// The row fitted to the width: gaps from 48 and name boxes from 24 letters
// shrink (by 3 pixels and one letter) until it fits or the gap is 0; then
// the row is centred.
SynthRowLayout LayOutSynthRow(const SynthRowMetrics& metrics, std::int32_t availableWidth);
// The metrics of the loaded skin.
SynthRowMetrics MeasureSynthRow();

class SynthRackWindow final : public Iactor {
 public:
  SynthRackWindow();
  std::int32_t Draw(FourCC code) override;  // DrawSynthRack
  std::int32_t HandleEvent() override;      // HandleSynthRackEvent
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) override;

  // The rectangle of a field of slot s in window coordinates.
  Rect FieldOf(int slot, SynthRowField field) const;
  // Rows that fit wholly; with `partly` one more for a cut-off row.
  std::int32_t VisibleRows(bool partly) const;
  // The visible slot under a point of the window, or -1.
  int SlotAt(std::int32_t y, std::int32_t x) const;

  std::int32_t firstShown = 0;
  std::int32_t selected = 0;
  SynthRowLayout row;
  std::int32_t rowsTop = 0;  // the contour's top border
  ScrollBar scrollBar;
};

SynthRackWindow& TheSynthRack();

// Shows the rack in the Sound Frame; `restore` first restores a minimised frame.
void OpenSynthRack(bool restore);
void LayOutSynthRack(std::int32_t height, std::int32_t width);
// Slots 0 to 4: makes it the selected one, scrolled into view when hidden.
void SelectSynthRackSlot(int slot);
// The destination of a slot's channel.
PlayerId SynthSlotPlayer(int slot, int channel = 0);

// Drawing (the window's canvas must be current).
// The text vertically centred in the box, merged over what is drawn there.
void DrawMergedText(const Rect& box, FontSize font, const char* text, ColourWord colour, FourCC horizontal,
                    std::int32_t margin);
void DrawSynthRackRow(SynthRackWindow& window, int slot);
void DrawSynthRackMeters(SynthRackWindow& window);
void RedrawSynthRackRow(int slot);
// The row's state of the slot layout: the last for the selected slot,
// otherwise alternating; 0 with fewer than two states.
std::int32_t SynthRowState(int slot, int selected, std::int32_t stateCount);

std::int32_t HandleSynthRackEvent(SynthRackWindow& window);

// The user function SDSR.
void InstallSynthRackActions();

// "Jump to MIDI Mixing Desk for this VSTI": the desk, a window above this
// library, opened on the instrument's destination; without an opener the
// desk opens as SDMM does.
using MidiDeskOpener = void (*)(PlayerId instrument);
void SetMidiDeskOpener(MidiDeskOpener open);

}  // namespace velto
