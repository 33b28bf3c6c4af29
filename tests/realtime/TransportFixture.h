#pragma once
// The real-time fixture with the program's boxes answered from a queue:
// questions take the next queued answer (Cancel when none is left), every
// box's text is kept, and the take's dialogs are the stand-ins.
#include <deque>
#include <string>
#include <vector>

#include "RealTimeFixture.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/MessageText.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/RecordTakeSeams.h"
#include "realtime/player/Transport.h"

namespace velto::test {

class TransportTest : public RealTimeTest {
 public:
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  static std::deque<int>& Answers() {
    static std::deque<int> answers;
    return answers;
  }
  static bool Showed(const std::string& text) {
    for (const std::string& box : Boxes()) {
      if (box == text) return true;
    }
    return false;
  }

 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    if (HasFatalFailure()) return;
    Boxes().clear();
    Answers().clear();
    ResetRecordTakeSeams();
    SetRecordQuantise(false);
    GuiIsUp = -1;
    TheMessageBoxSeams().showBox = AnswerBox;
  }

  void TearDown() override {
    RecordMode.store(kRecordOff);
    FreeRecordedEvents();
    GuiIsUp = 0;
    TheMessageBoxSeams().showBox = nullptr;
    ClearScriptedAnswers();
    ResetRecordTakeSeams();
    RealTimeTest::TearDown();
  }

  // Every MIDI word sent so far, as "F2 10 00" texts.
  static std::vector<std::string> SentTexts() {
    std::vector<std::string> texts;
    for (const SentMidi& sent : Sent()) texts.push_back(WordText(sent.word));
    return texts;
  }
  static std::string WordText(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", MidiWordByte(word, 0), MidiWordByte(word, 1),
                  MidiWordByte(word, 2));
    return text;
  }
  static bool WasSent(const std::string& text) {
    for (const std::string& sent : SentTexts()) {
      if (sent == text) return true;
    }
    return false;
  }

  // The events of a sequence as (position, key, length) triples.
  struct NoteRow {
    Ticks position;
    int key;
    std::uint32_t length;
    bool operator==(const NoteRow&) const = default;
  };
  static std::vector<NoteRow> Notes(const Sequence* sequence) {
    std::vector<NoteRow> rows;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      rows.push_back({e->position, MidiWordByte(e->data, 1), e->length});
    }
    return rows;
  }

 private:
  static BoxAnswer AnswerBox(const BoxRequest& request) {
    Boxes().emplace_back(request.text);
    if (request.kind != BoxKind::Question || Answers().empty()) return -1;
    const int answer = Answers().front();
    Answers().pop_front();
    return answer;
  }
};

}  // namespace velto::test
