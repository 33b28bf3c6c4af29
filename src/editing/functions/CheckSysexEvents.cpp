// Check Sysex Events: the sysex messages of the selected sequences checked,
// their faults listed in one window.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/events/SysexChecks.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "kernel/messages/Message.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// MessageOf follows e.sysex without a test of its own, so an event has to pass here before it is
// handed on.
bool IsCheckedSysex(const Event& e) { return e.type == kSysexEvent && e.sysex != nullptr && PassesEditFilter(e); }

SysexBytes MessageOf(const Event& e) {
  const SysexData& data = *e.sysex;
  // A negative byteCount would turn into a huge size in the cast; a count of -1 becomes 0 here and
  // gives an empty message.
  return SysexBytes(data.Bytes(), static_cast<std::size_t>(std::max(data.byteCount, 0)));
}

// Checks one message, its fault lines and, when it is not sound, the
// conclusion added to the document.
void CheckOne(const Sequence& sequence, const Event& e, TextDocument& document) {
  std::vector<std::string> faults;
  const bool sound = CheckSysex(MessageOf(e), &faults) != 0;
  // The lines go in before the verdict is looked at, so whatever CheckSysex reports for a message
  // it accepts is listed too, only without the conclusion.
  for (const std::string& fault : faults) AddTextLineText(document, fault.c_str());
  if (sound) return;
  char position[256];
  std::int32_t ticks = e.position;
  ConvertPositionText(kSongPosition, position, kValueToText, &ticks);
  AddTextLine(document, "Conclusion : Sequence '%s' : Sysex at rel. position %s not OK",
              SequenceDisplayName(&sequence), position);
  AddTextLineText(document, "==========");
}

}  // namespace

void CheckSysexEvents() {
  TextDocument document;
  std::int32_t checked = 0;
  ForEachSelectedSequence([&](Sequence* sequence, Part&) {
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      if (!IsCheckedSysex(*e)) continue;
      CheckOne(*sequence, *e, document);
      ++checked;
    }
    // True lets the walk mark the sequence as done and go on, so one played by several selected
    // parts is checked once.
    return true;
  });
  // Lines in the document open the window, none after at least one check give the count, and with
  // nothing checked the command ends silently.
  if (document.lineCount > 0) {
    ShowTextWindow(-1, -1, "Sysex Errors", document, -1);
  } else if (checked > 0) {
    BriefMessage("Checked %l sysex events : Everything OK", checked);
  }
  FreeText(document);
}

}  // namespace velto
