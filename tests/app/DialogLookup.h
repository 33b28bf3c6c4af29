#pragma once
// Finding the parts of an open dialog as a user's eye would: a field by its
// label, a button by its code, the text a field shows; and clicking them,
// panel elements and list rows as a user's hand would.
#include <cstdint>
#include <string>
#include <utility>

#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/choosers/ChooserEntry.h"
#include "controls/updaters/Updater.h"
#include "controls/ControlBasics.h"
#include "gui/skin/Layout.h"
#include "gui/screen/Frame.h"
#include "shell/panel/ControlPanel.h"
#include "XView.h"

namespace velto::test {

template <class T>
T* FindInside(Iactor* root, bool (*match)(T&, const void*), const void* key) {
  for (Iactor* child = root != nullptr ? root->firstChild : nullptr; child != nullptr; child = child->nextSibling) {
    if (auto* object = dynamic_cast<T*>(child); object != nullptr && match(*object, key)) return object;
    if (T* inner = FindInside<T>(child, match, key)) return inner;
  }
  return nullptr;
}

inline Updater* FieldLabelled(Iactor* root, const char* label) {
  return FindInside<Updater>(
      root, [](Updater& u, const void* key) { return u.label != nullptr && std::string(u.label) == static_cast<const char*>(key); },
      label);
}

inline Button* ButtonWithCode(Iactor* root, FourCC code) {
  return FindInside<Button>(
      root, [](Button& b, const void* key) { return b.code == static_cast<std::int32_t>(*static_cast<const FourCC*>(key)); },
      &code);
}

inline std::string ValueText(Updater& field) {
  ChooserEntry entry;
  FillUpdaterEntry(field, entry);
  return entry.text.data();
}

// The row of a list that shows the text, or -1.
inline std::int32_t ListRowShowing(const Chooser& list, const std::string& text) {
  ChooserEntry entry;
  for (std::int32_t row = 0; GetChooserEntry(list, row, entry); ++row) {
    if (text == entry.text.data()) return row;
  }
  return -1;
}

// The front-most dialog when it has the title, else null.
inline Frame* DialogTitled(const char* title) {
  Frame* frame = AsFrame(TopLevelList);
  return frame != nullptr && std::string(frame->frameTitle.data()) == title ? frame : nullptr;
}

#if VELTO_HAVE_XTEST

// What the X server shows, kept for people to look at.
inline void SavePictureOfScreen(const XView& view, const std::string& name) {
  if (auto shown = view.Grab(); shown != nullptr) SavePicture(*shown, name);
}

inline void ClickCentre(const XView& hand, const Iactor& object) {
  const Rect b = object.Bounds();
  hand.Click(b.top + b.height / 2, b.left + b.width / 2);
}

inline void ClickPanelElement(const XView& hand, int element) {
  const Rect panel = TheControlPanel().Bounds();
  const Rect r = ControlPanelElementRect(element);
  hand.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
}

// Digits (and points) typed into a control panel element's entry as a
// user does: a click opens the entry over what was in front, and the keys
// follow once it has been up a moment. The caller ends it (Return).
class PanelEntryTyping {
 public:
  PanelEntryTyping(int element, std::string text) : element_(element), text_(std::move(text)) {}
  // Clicks at the first call; true once the text is typed.
  bool Typed(const XView& hand, std::uint32_t now) {
    if (!clicked_) {
      front_ = AsFrame(TopLevelList);
      ClickPanelElement(hand, element_);
      clicked_ = true;
      clickedAt_ = now;
      return false;
    }
    if (!EntryOpen() || now - clickedAt_ < 300) return false;
    for (const char c : text_) hand.Key(c == '.' ? XK_period : XK_0 + (c - '0'));
    return true;
  }
  bool EntryOpen() const { return clicked_ && AsFrame(TopLevelList) != front_ && AsFrame(TopLevelList) != nullptr; }

 private:
  int element_;
  std::string text_;
  bool clicked_ = false;
  std::uint32_t clickedAt_ = 0;
  Frame* front_ = nullptr;
};

// A click on a value field's pull-down icon, which stands right of the
// field's own icon columns and left of its MIDI icon.
inline void ClickPullDownIcon(const XView& hand, const Updater& field) {
  const Rect b = field.Bounds();
  const std::int32_t icon = IconSideOf(field.font);
  const std::int32_t columnsRight = field.learnKind != 0 ? 1 : 0;
  const std::int32_t x = b.left + b.width - GetLayout(field.valueLayout).rightMargin - columnsRight * icon - icon / 2;
  hand.Click(b.top + b.height / 2, x);
}

// The row of a list whose text is `text`, or -1.
inline std::int32_t ListRowWithText(const Chooser& list, const std::string& text) {
  ChooserEntry entry;
  for (std::int32_t i = 0; GetChooserEntry(list, i, entry); ++i) {
    if (text == entry.text.data()) return i;
  }
  return -1;
}

inline void ClickListRow(const XView& hand, const Chooser& list, std::int32_t row) {
  const Rect r = list.Bounds();
  hand.Click(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
}

// The question for a MIDI player the opened song names but the program lacks
// (a song written before the program made its players) is answered with OK,
// which keeps the player's number; a click at most every 300 ms, so none
// lands on what opens after it. True while the question is up.
inline bool ConfirmMissingMidiPlayer(const XView& hand, std::uint32_t now, std::uint32_t& lastClick) {
  Frame* asked = AsFrame(TopLevelList);
  if (asked == nullptr || std::string(asked->frameTitle.data()).rfind("MIDI Player '", 0) != 0) return false;
  Button* ok = ButtonWithCode(asked, kOkButtonCode);
  if (ok == nullptr || now - lastClick < 300) return true;
  ClickCentre(hand, *ok);
  lastClick = now;
  return true;
}

#endif

}  // namespace velto::test
