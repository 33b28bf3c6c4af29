/*
 * Gives the transport tests a known start and a readable view of what was sent. SetUp runs the
 * base fixture first, then empties the boxes and answers and routes message boxes to AnswerBox.
 * TearDown turns recording off and frees its events before the base fixture goes. SentTexts turns
 * the sent words into text that WasSent and the tests compare.
 */
#pragma once
// The real-time fixture with the program's boxes answered from a queue
// (RecordBoxes.h); recording is told to no take (the stand-ins).
#include <deque>
#include <string>
#include <vector>

#include "RealTimeFixture.h"
#include "RecordBoxes.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/MessageText.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/player/Transport.h"

namespace velto::test {

class TransportTest : public RealTimeTest, public RecordBoxes {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    if (HasFatalFailure()) return;
    Boxes().clear();
    Answers().clear();
    ResetRecordingNotices();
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
    ResetRecordingNotices();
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
    // Three bytes are printed whatever the message's real length, so a lone FA reads "FA 00 00".
    // The text needs 9 of the 16 characters, its terminator included.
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
};

}  // namespace velto::test
