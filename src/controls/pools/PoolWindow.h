#pragma once
// The pool window: the one list through which the objects of a pool
// (sequences, compositions, patches, programs, waves, projects) are chosen,
// made, renamed and deleted. The generic part handles choosing, closing,
// refusing to delete the window's current object, ticks and help; each pool
// acts on the codes it hands back (NEW, DEL, NAME, XBT1 to XBT5).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controls/dialogs/ListDialog.h"
#include "model/base/ObjectHeader.h"

namespace velto {

inline constexpr FourCC kPoolNew = MakeCode("NEW");
inline constexpr FourCC kPoolDelete = MakeCode("DEL");
inline constexpr FourCC kPoolName = MakeCode("NAME");
// The extra buttons' codes are consecutive: XBT1 + k - 1 is XBTk.
inline constexpr FourCC kPoolExtra1 = MakeCode("XBT1");
inline constexpr std::int32_t kPoolExtraButtons = 5;

class PoolDialog;
// Adds the pool's rows with AddPoolRow; called again whenever the list is
// refreshed.
using PoolFillCallback = void (*)(PoolDialog& window);
// The window's event handler; calls PoolWindowEvent first. -1 handled.
using PoolHandleCallback = std::int32_t (*)(PoolDialog& window);

// What a pool does with the common codes; null members do nothing.
struct PoolActions {
  ObjectHeader* (*make)();               // NEW: the new object, chosen at once; null: none made
  void (*remove)(ObjectHeader* object);  // DEL: asks and deletes
  void (*rename)(ObjectHeader* object);  // NAME
  // The extra buttons' codes; the list is refreshed when it answers true.
  bool (*extra)(FourCC code, ObjectHeader* object);
  // A click on a row's speaker (the rows AddPoolRow gave one): plays it.
  void (*preview)(ObjectHeader* object);
};

class PoolDialog : public ListDialog {
 public:
  ObjectHeader* current = nullptr;  // shown as the current row; cannot be deleted
  ObjectHeader* result = nullptr;  // the object chosen with OK
  std::int32_t extraCount = 0;
  PoolFillCallback fill = nullptr;
  PoolHandleCallback handle = nullptr;
  const PoolActions* actions = nullptr;
  std::vector<ObjectHeader*> rowObjects;  // the object of each row, by the entry's value
  std::int32_t currentRow = -1;   // the row of `current` after the last fill
  bool placed = false;            // the current row was set from `current`
};

// Runs the pool window for the kind ("Sequence", "Patch" ...) modally and
// returns the object chosen with OK, or null. At most five extra buttons;
// a null text ends them.
ObjectHeader* PoolWindow(const char* kindName, ObjectHeader* current, PoolFillCallback fill, bool tickColumn,
                 PoolHandleCallback handle, std::initializer_list<const char*> extraTexts = {});

// The pool window whose codes the actions carry out; the list is refreshed
// after a deletion or a new name.
ObjectHeader* PoolWindow(const char* kindName, ObjectHeader* current, PoolFillCallback fill, bool tickColumn,
                         const PoolActions& actions, std::initializer_list<const char*> extraTexts = {});

// One row of the pool: `entry` gets the row's value; the selected flag
// shows in the tick column.
void AddPoolRow(PoolDialog& window, ObjectHeader* object, ChooserEntry& entry);
// A row showing only the text.
void AddPoolRow(PoolDialog& window, ObjectHeader* object, const char* text);
// A row showing the kind's skin icon (SkinIcon) before the text. A pool
// gives every row an icon or none.
void AddPoolRow(PoolDialog& window, ObjectHeader* object, const char* text, std::int32_t icon);
// The same with a column after the text that shows a speaker where the
// object can be heard; a click on it goes to the actions' preview. A pool
// gives every row the column or none.
void AddPoolRowWithSpeaker(PoolDialog& window, ObjectHeader* object, const char* text, std::int32_t icon,
                           bool audible);
// The object of the list's current row, or null.
ObjectHeader* CurrentPoolObject(const PoolDialog& window);
// Fills the list again and redraws it (after a deletion or a new name).
void RefreshPool(PoolDialog& window);
// Chooses `object` as the result and closes the window.
void ClosePoolWith(PoolDialog& window, ObjectHeader* object);

// The common handling of a pool's events. True when dealt with; false when
// the caller acts on `code` (0 for none, or NEW, DEL, NAME, XBT1 ... XBT5)
// with `object`.
bool PoolWindowEvent(PoolDialog& window, FourCC& code, ObjectHeader*& object);

}  // namespace velto
