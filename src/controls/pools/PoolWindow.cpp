/*
 * Runs a modal list of a project's objects and returns the one chosen. RunPool prepares the
 * dialog, whose fill callback collects rows and whose events go to the pool's handler.
 * PoolWindowEvent answers the events common to the pools and hands the others on as a code and an
 * object, which HandleWithActions turns into calls of a PoolActions table. Each list entry carries
 * an index into rowObjects, the link from a row back to its object. Closing stores the result in
 * the window, where RunPool picks it up after the dialog has ended.
 */
#include "controls/pools/PoolWindow.h"

#include <array>

#include "gui/FrameServiceSeams.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/system/PlatformIds.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::int32_t kPoolListWidthLetters = 22;
// The guide's section on the pools, which their Help opens.
constexpr const char* kPoolsHelpKey = "The Pools";
constexpr std::int32_t kPoolListMargin = 32;

ChooserEntry TextEntry(const char* text) {
  ChooserEntry entry;
  StrCopy(text, entry.text.data(), kEntryTextCapacity - 1);
  return entry;
}

PoolDialog& WindowOf(ChooserEntries& entries) {
  // Relies on RunPool having set list.user to the window before the dialog runs, as the first fill
  // already comes through here.
  return *static_cast<PoolDialog*>(static_cast<Chooser&>(entries).user);
}

// The list's fill: the pool's rows, and on the first fill the window's
// current object as the current row.
void FillPool(ChooserEntries& entries) {
  PoolDialog& window = WindowOf(entries);
  // Entry values are counted from the size of rowObjects, so each fill must start with it empty.
  window.rowObjects.clear();
  window.currentRow = -1;
  window.fill(window);
  // A fill that only measures leaves the current row alone. Once placed is set, later fills no
  // longer move it, so the user's row is kept when the list is filled again.
  if (entries.measuring == 0 && !window.placed && window.currentRow >= 0) {
    window.list.current = window.currentRow;
    window.placed = true;
  }
}

std::int32_t HandlePool(Frame& frame) {
  auto& window = static_cast<PoolDialog&>(frame);
  return window.handle(window);
}

bool IsButton(FourCC code) { return IsButtonEvent(static_cast<std::int32_t>(code)) != 0; }

bool IsChosenRow() { return CurrentEvent.kind == kChooser && CurrentEvent.subKind == kChosen; }
bool IsTickChange() { return CurrentEvent.kind == kChooser && CurrentEvent.subKind == kSelectionChanged; }
bool IsSpeakerClick() { return CurrentEvent.kind == kChooser && CurrentEvent.subKind == kIconColumnClick1; }

// Ctrl-N, or Cmd-N where the platform's menu key is Cmd.
bool IsNewKey() {
  if (CurrentKey() != 'N') return false;
  if (PlatformCode == MakeCode("MAC")) return CurrentEvent.cmd != 0;
  return CurrentEvent.control != 0;
}

// Tells an empty choice from a row whose object is null, which CurrentPoolObject alone cannot: it
// answers null for both.
bool HasCurrentRow(const PoolDialog& window) {
  return window.list.current >= 0 && window.list.current < window.list.count;
}

// The extra button the event is from, 1 to the number there are; else 0.
std::int32_t ExtraButtonOf(const PoolDialog& window) {
  for (std::int32_t k = 1; k <= window.extraCount; ++k) {
    // The extra codes follow one another from kPoolExtra1, so the third button has kPoolExtra1 +
    // 2.
    if (IsButton(kPoolExtra1 + static_cast<FourCC>(k - 1))) return k;
  }
  return 0;
}

ObjectHeader* ObjectAtRow(const PoolDialog& window, std::int32_t index) {
  ChooserEntry entry;
  if (!GetChooserEntry(window.list, index, entry)) return nullptr;
  // The entry's value picks the object, not the row's index; the size check turns a value outside
  // rowObjects into null.
  const auto row = static_cast<std::size_t>(entry.value);
  return row < window.rowObjects.size() ? window.rowObjects[row] : nullptr;
}

std::int32_t HandleWithActions(PoolDialog& window) {
  FourCC code = 0;
  ObjectHeader* object = nullptr;
  // True means the event is dealt with, perhaps with the window closed, so nothing more may be
  // done with it here.
  if (PoolWindowEvent(window, code, object)) return kHandled;
  const PoolActions& actions = *window.actions;
  bool changed = false;
  if (code == kPoolNew) {
    // A new object closes the pool and becomes its result. When none is made, the window stays
    // open.
    if (ObjectHeader* made = actions.make != nullptr ? actions.make() : nullptr) ClosePoolWith(window, made);
  } else if (code == kPoolDelete) {
    if (actions.remove != nullptr) actions.remove(object);
    // Set even if the user declined, since remove reports nothing back; that costs only a redraw.
    changed = true;
  } else if (code == kPoolName) {
    if (actions.rename != nullptr) actions.rename(object);
    changed = true;
  } else if (code != 0 && actions.extra != nullptr) {
    // New, Delete and Name are tested above, so a code left over is an extra button's. The action
    // says itself whether the rows need a refresh, and its object may be null.
    changed = actions.extra(code, object);
  } else if (IsSpeakerClick() && actions.preview != nullptr) {
    // The row clicked is the current row already.
    if (ObjectHeader* row = CurrentPoolObject(window)) actions.preview(row);
  } else {
    return kNotHandled;
  }
  if (changed) RefreshPool(window);
  return kHandled;
}

ObjectHeader* RunPool(const char* kindName, ObjectHeader* current, PoolFillCallback fill, bool tickColumn,
                      PoolHandleCallback handle, const PoolActions* actions,
                      std::initializer_list<const char*> extraTexts) {
  PoolDialog window;
  ResetListDialog(window);
  // A missing text ends the side column.
  std::array<const char*, kPoolExtraButtons> extra{};
  for (const char* text : extraTexts) {
    // Texts beyond the room for extra buttons are dropped, which keeps the index into extra in
    // range.
    if (text == nullptr || window.extraCount == kPoolExtraButtons) break;
    extra[static_cast<std::size_t>(window.extraCount++)] = text;
  }
  const auto extraCode = [](std::int32_t k) { return static_cast<std::int32_t>(kPoolExtra1) + k; };
  SetListDialogButtons(window, kSideButtons,
                       {{"New", static_cast<std::int32_t>(kPoolNew)},
                        {"Delete", static_cast<std::int32_t>(kPoolDelete)},
                        {"Name", static_cast<std::int32_t>(kPoolName)},
                        {extra[0], extraCode(0)},
                        {extra[1], extraCode(1)},
                        {extra[2], extraCode(2)},
                        {extra[3], extraCode(3)},
                        {extra[4], extraCode(4)}});
  SetListDialogButtons(window, MakeCode("BOTM"),
                       {{"OK", static_cast<std::int32_t>(kOkButtonCode)},
                        {"Cancel", static_cast<std::int32_t>(kCancelButtonCode)},
                        {"Help", static_cast<std::int32_t>(kHelpButtonCode)}});
  window.list.checkColumn = tickColumn ? 1 : 0;
  SetHelpKeyText(window, kPoolsHelpKey);
  window.list.user = &window;
  window.current = current;
  window.fill = fill;
  window.handle = handle;
  // Only the pointer is kept. It is null for a pool with its own handler, so HandleWithActions,
  // which dereferences it, may be used only with a table.
  window.actions = actions;
  char title[kFormatCapacity];
  Format("%s-Pool", title, kindName);
  // Room for 22 typical letters of the large font, plus a fixed margin.
  const std::int32_t width = TypicalTextWidth(kLargeFont, 'a', kPoolListWidthLetters) + kPoolListMargin;
  RunListDialog(window, -1, -1, width, title, FillPool, HandlePool);
  // The result points to an object of the project, not to a list entry, so it outlives the entries
  // freed here.
  FreeChooserEntries(window.list);
  return window.result;
}

}  // namespace

ObjectHeader* PoolWindow(const char* kindName, ObjectHeader* current, PoolFillCallback fill, bool tickColumn,
                         PoolHandleCallback handle, std::initializer_list<const char*> extraTexts) {
  return RunPool(kindName, current, fill, tickColumn, handle, nullptr, extraTexts);
}

ObjectHeader* PoolWindow(const char* kindName, ObjectHeader* current, PoolFillCallback fill, bool tickColumn,
                         const PoolActions& actions, std::initializer_list<const char*> extraTexts) {
  return RunPool(kindName, current, fill, tickColumn, HandleWithActions, &actions, extraTexts);
}

void AddPoolRow(PoolDialog& window, ObjectHeader* object, ChooserEntry& entry) {
  // The value is taken before the object is appended, so it is that object's index: the third row
  // gets 2. The push below must stay paired with the list entry.
  entry.value = static_cast<std::int32_t>(window.rowObjects.size());
  entry.selected = object != nullptr && object->IsSelected() ? kByteOn : 0;
  // Without the null test, a pool opened with no current object would take a row without object
  // for the current one.
  if (object != nullptr && object == window.current) window.currentRow = entry.value;
  window.rowObjects.push_back(object);
  AddChooserEntry(window.list, entry);
}

void AddPoolRow(PoolDialog& window, ObjectHeader* object, const char* text) {
  ChooserEntry entry = TextEntry(text);
  AddPoolRow(window, object, entry);
}

// Every row of a pool has the same columns: they are set before the first
// row is packed, and stay.
void AddPoolRow(PoolDialog& window, ObjectHeader* object, const char* text, std::int32_t icon) {
  window.list.mainIconColumn = kByteOn;
  ChooserEntry entry = TextEntry(text);
  entry.mainIcon = SkinIconPicture(icon);
  AddPoolRow(window, object, entry);
}

void AddPoolRowWithSpeaker(PoolDialog& window, ObjectHeader* object, const char* text, std::int32_t icon,
                           bool audible) {
  // The speaker column is set for silent rows too; they just leave its icon out.
  window.list.rightIconColumns = 1;
  window.list.mainIconColumn = kByteOn;
  ChooserEntry entry = TextEntry(text);
  entry.mainIcon = SkinIconPicture(icon);
  if (audible) entry.rightIcons[0] = SkinIconPicture(kIconSpeaker);
  AddPoolRow(window, object, entry);
}

ObjectHeader* CurrentPoolObject(const PoolDialog& window) {
  return HasCurrentRow(window) ? ObjectAtRow(window, window.list.current) : nullptr;
}

void RefreshPool(PoolDialog& window) {
  // Scrolls before drawing, so that the rows are drawn at their final position.
  ScrollChooserToCurrent(window.list, false);
  DrawChooserRow(window.list, static_cast<std::int32_t>(kAllRows), kNoEntry);
  UpdateChooserScrollBar(window.list);
}

void ClosePoolWith(PoolDialog& window, ObjectHeader* object) {
  // Stored before closing, because RunPool returns this field once the dialog is over; null stands
  // for no choice.
  window.result = object;
  CloseIactor(window);
}

// Has three outcomes: true when the event is used up here; false with a code when the caller must
// act, on the object if one is given; false with code 0 when the event is none of the pool's.
bool PoolWindowEvent(PoolDialog& window, FourCC& code, ObjectHeader*& object) {
  code = 0;
  object = nullptr;
  if (IsChosenRow() || IsOneOfKeys(kKeyEnter, kKeyReturn) != 0 || IsButton(kOkButtonCode)) {
    // With no current row this closes with null, just as Cancel does.
    ClosePoolWith(window, CurrentPoolObject(window));
    return true;
  }
  if (IsKey(kKeyEscape) != 0 || IsButton(kCancelButtonCode)) {
    ClosePoolWith(window, nullptr);
    return true;
  }
  if (IsKey(kKeyInsert) != 0 || IsNewKey() || IsButton(kPoolNew)) {
    code = kPoolNew;
    return false;
  }
  if (IsOneOfKeys(kKeyBackspace, kKeyDelete) != 0 || IsButton(kPoolDelete)) {
    // Without a row the key is used up silently, and the message below is kept for a row that may
    // not be deleted.
    if (!HasCurrentRow(window)) return true;
    ObjectHeader* row = CurrentPoolObject(window);
    // The object the pool was opened on is never offered for deletion, so window.current is not
    // left pointing to a deleted object by this path.
    if (row != nullptr && row != window.current) {
      code = kPoolDelete;
      object = row;
      return false;
    }
    ShowBriefMessage("Cannot delete this now ...");
    return true;
  }
  if (IsButton(kPoolName)) {
    object = CurrentPoolObject(window);
    // Unlike the extra buttons, Name needs an object, so its handler is never called with null.
    if (object == nullptr) return true;
    code = kPoolName;
    return false;
  }
  if (const std::int32_t k = ExtraButtonOf(window); k != 0) {
    if (!HasCurrentRow(window)) return true;
    code = kPoolExtra1 + static_cast<FourCC>(k - 1);
    object = CurrentPoolObject(window);
    return false;
  }
  if (IsTickChange()) {
    // The event's words hold the row and its new tick. The tick goes straight into the object's
    // flags, leaving the other bits as they are, so closing with Cancel does not take it back.
    if (ObjectHeader* row = ObjectAtRow(window, static_cast<std::int32_t>(CurrentEvent.words[1]))) {
      row->flags = static_cast<std::uint16_t>(CurrentEvent.words[2] != 0 ? row->flags | kSelected
                                                                           : row->flags & ~kSelected);
    }
    return true;
  }
  if (IsKey(kKeyHelp) != 0 || IsButton(kHelpButtonCode)) {
    TheFrameServiceSeams().showDocs(window.helpKey.data());
    return true;
  }
  return false;
}

}  // namespace velto
