#pragma once
// The program's boxes answered from a queue: questions take the next
// queued answer (Cancel when none is left) and every box's text is kept;
// and a sequence's notes as rows, to compare a take with.
#include <deque>
#include <string>
#include <vector>

#include "kernel/messages/MessageBox.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Sequence.h"

namespace velto::test {

struct RecordBoxes {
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
  static BoxAnswer AnswerBox(const BoxRequest& request) {
    Boxes().emplace_back(request.text);
    if (request.kind != BoxKind::Question || Answers().empty()) return -1;
    const int answer = Answers().front();
    Answers().pop_front();
    return answer;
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
};

}  // namespace velto::test
