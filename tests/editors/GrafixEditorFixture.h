#pragma once
// The Grafix Editor opened in the Structure Frame with a skin of the
// program, on a four-bar part of the sequence "Riff" with a sixteenth-note
// grid, and driven with the input events the run loop would hand it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "SequenceEditorFixture.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneGeometry.h"

namespace velto::test {

class GrafixEditorTest : public SequenceEditorTest {
 protected:
  void SetUp() override {
    GrafixEditor& w = TheGrafixEditor();
    SetUpEditor(w, InstallGrafixEditorActions);
    w.autoInsert = true;
    w.autoDelete = false;
    w.refusedOnce = false;
    w.lanes = {};
  }

  Event* Add(std::int32_t type, Ticks position, std::uint8_t data1, std::uint8_t data2, Ticks length = 0) {
    static constexpr std::uint8_t kStatus[] = {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
    Event* e = NewEventWith(type, 0, position, MidiWord(kStatus[type], data1, data2), static_cast<std::uint32_t>(length));
    InsertEvent(riff_, e, nullptr);
    return e;
  }

  void Open() {
    EXPECT_EQ(DoUserFunc(kGrafixEditorCode), Outcome::Done);
    ASSERT_EQ(StructureFrameHost().editor, &TheGrafixEditor());
    UpdateScreen();
  }

  // Window coordinates of a value's row in a lane, and of a tick of the part.
  static std::int32_t YOf(std::int32_t lane, std::int32_t value) {
    return TheGrafixEditor().Bounds().top + LaneValueY(lane, value);
  }
  static std::int32_t XOf(Ticks t) { return TheGrafixEditor().Bounds().left + PartTimeToX(t); }

  static void Drag(std::uint8_t tool, std::int32_t y, std::int32_t x, std::int32_t y2, std::int32_t x2,
                   ModifierBytes held = {}, int moves = 3) {
    DragIn(TheGrafixEditor(), tool, y, x, y2, x2, held, moves);
  }

  // (position, value) of the sequence's events of a type.
  std::vector<std::pair<Ticks, std::int32_t>> ValuesOf(std::int32_t type) const {
    std::vector<std::pair<Ticks, std::int32_t>> values;
    for (const Event* e = riff_->events; e != nullptr; e = e->Next()) {
      if (e->type == type) values.emplace_back(e->position, MidiWordByte(e->data, 2));
    }
    return values;
  }
};

}  // namespace velto::test
