#pragma once
// The List Editor opened in the Structure Frame on the Key Editor's bench:
// the same skin, song, four-bar part of "Riff" and input events, with
// helpers to fill the sequence with events of every type, to press keys
// and click rows, and to answer its dialogs when they come up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeyEditorFixture.h"
#include "controls/updaters/FramedUpdate.h"
#include "editors/list/ListEditor.h"
#include "gui/events/EventQueue.h"

namespace velto::test {

class ListEditorTest : public KeyEditorTest {
 protected:
  void SetUp() override {
    KeyEditorTest::SetUp();
    if (HasFatalFailure()) return;
    InstallListEditorActions();
    ListEditor& w = TheListEditor();
    w.toolSlots = {};
    w.activeToolSlot = 0;
  }
  void TearDown() override {
    Idle().clear();
    SetListRowsFollower(nullptr);
    KeyEditorTest::TearDown();
  }

  Event* AddEvent(int type, Ticks position, std::uint32_t data = 0, std::uint32_t length = 0) {
    Event* e = NewEventWith(type, 0, position, data, length);
    InsertEvent(riff_, e, nullptr);
    UpdateInsertedEventFlags(riff_, e);  // shown at once while the editor is open
    return e;
  }
  // n notes `step` ticks apart from the sequence's start.
  void AddNotes(std::int32_t n, Ticks step = kSixteenth) {
    for (std::int32_t i = 0; i < n; ++i) AddNote(i * step, 60 + i % 12, 120);
  }

  void OpenList() {
    EXPECT_EQ(DoUserFunc(kListEditorCode), Outcome::Done);
    ASSERT_EQ(StructureFrameHost().editor, &TheListEditor());
    UpdateScreen();
  }

  static std::int32_t Press(std::int32_t key, bool shift = false) {
    ModifierBytes held{};
    held.shift = shift ? -1 : 0;
    return Key(TheListEditor(), key, held);
  }

  // Window coordinates of the middle of a cell of screen row r.
  static std::int32_t YOfRow(std::int32_t r) {
    return TheListEditor().Bounds().top + ListRowY(r) + ListRowHeight() / 2;
  }
  static std::int32_t XOfColumn(std::int32_t column) {
    const InfoColumnPositions& c = TheInfoColumns();
    return TheListEditor().Bounds().left + c[static_cast<std::size_t>(column)] + 2;
  }
  // A click of the tool at (y, x), released where it was pressed.
  static void ClickAt(std::uint8_t tool, std::int32_t y, std::int32_t x, FourCC kind = kLeftClick,
                      ModifierBytes held = {}) {
    ListEditor& w = TheListEditor();
    w.toolSlots[static_cast<std::size_t>(w.activeToolSlot)] = tool;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    HoldModifiers(held);
    MakeEvent(CurrentEvent, kMouse, kind, y, x, 0);
    CurrentEvent.shift = held.shift;
    CursorState.buttons = kLeftButton;
    EXPECT_EQ(DispatchToIactor(w), -1);
    ScriptedInput::steps.clear();
    HoldModifiers({});
  }

  // Once the next dialog is ready: the first field takes the value and the
  // key closes it (Return keeps, Escape cancels).
  static void AnswerDialog(std::int32_t value, std::int32_t key = kKeyReturn) {
    Idle().push_back([value, key] {
      // The run loop may idle before the dialog is up (while a button is
      // let go): the step waits for it.
      auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
      if (dialog == nullptr) {
        RetryLater() = true;
        return;
      }
      SetUpdaterValue(dialog->fields[0], value);
      QueueKeyDown(key, 0, 0, 0, 0);
    });
  }

  // Once the next value field is up, the keys are typed into it (with Alt
  // when asked).
  // A field that never comes (something else took the focus) is given up
  // after many idle moments: from then on Escape closes whatever waits for
  // input, so that the test ends with its failure.
  static void TypeIntoField(std::vector<std::int32_t> keys, bool alt = false) {
    auto looks = std::make_shared<int>(0);
    Idle().push_back([keys, alt, looks] {
      if (dynamic_cast<FramedUpdate*>(ReadyFrontFrame()) != nullptr) {
        for (const std::int32_t key : keys) QueueKeyDown(key, 0, 0, alt ? -1 : 0, 0);
        return;
      }
      RetryLater() = true;
      if (++*looks < 200) return;
      if (*looks == 200) ADD_FAILURE() << "no value field came up";
      Idle().clear();
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
  }

  // Types of the sequence's events in order.
  std::vector<int> Types() const {
    std::vector<int> types;
    for (const Event* e = riff_->events; e != nullptr; e = e->Next()) types.push_back(e->type);
    return types;
  }
  std::int32_t EventCount() const { return static_cast<std::int32_t>(Types().size()); }
};

}  // namespace velto::test
