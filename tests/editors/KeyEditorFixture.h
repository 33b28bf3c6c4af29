#pragma once
// The Key Editor opened in the Structure Frame with a skin of the program,
// on a four-bar part of the sequence "Riff" with a sixteenth-note grid, and
// driven with the input events the run loop would hand it.
#include <cstdint>
#include <string>
#include <vector>

#include "SequenceEditorFixture.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"

namespace velto::test {

class KeyEditorTest : public SequenceEditorTest {
 protected:
  void SetUp() override { SetUpEditor(TheKeyEditor(), InstallKeyEditorActions); }

  Event* AddNote(Ticks position, std::int32_t key, Ticks length, std::int32_t velocity = 100) {
    Event* note = NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key),
                                                               static_cast<std::uint8_t>(velocity)),
                               static_cast<std::uint32_t>(length));
    InsertEvent(riff_, note, nullptr);
    return note;
  }

  void Open() {
    EXPECT_EQ(DoUserFunc(kKeyEditorCode), Outcome::Done);
    ASSERT_EQ(StructureFrameHost().editor, &TheKeyEditor());
    UpdateScreen();
  }

  // Window coordinates of the middle of a key's lane at a tick of the part.
  static std::int32_t YOfKey(std::int32_t key) {
    return TheKeyEditor().Bounds().top + LaneToY(LaneOfKey(key)) + TheEditSession().laneHeight / 2;
  }
  static std::int32_t XOf(Ticks t) { return TheKeyEditor().Bounds().left + PartTimeToX(t); }

  static void Drag(std::uint8_t tool, std::int32_t y, std::int32_t x, std::int32_t y2, std::int32_t x2,
                   ModifierBytes held = {}) {
    DragIn(TheKeyEditor(), tool, y, x, y2, x2, held, 3);
  }

  static std::vector<ColourWord> SaveWindowPicture(const std::string& name, Rect& area) {
    return SaveEditorPicture(TheKeyEditor(), name, area);
  }
  std::vector<std::int32_t> Keys() const {
    std::vector<std::int32_t> keys;
    for (const Event* e = riff_->events; e != nullptr; e = e->Next()) keys.push_back(NoteKey(*e));
    return keys;
  }
};

}  // namespace velto::test
