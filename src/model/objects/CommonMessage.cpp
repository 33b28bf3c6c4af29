/*
 * Turns a message code into its fixed text and shows it briefly.
 */
#include "model/objects/CommonMessage.h"

#include <iterator>

#include "kernel/messages/Message.h"
#include "model/objects/ModelSeams.h"

namespace velto {
namespace {

// Indexed directly by CommonMessageCode, so the order must match the enum: code 6 gives "No
// current Patch".
constexpr const char* kTexts[] = {
    "Out of memory",       "No current Composition", "No current Part",    "No current Sequence",
    "No current Event",    "No MIDI Input Player",   "No current Patch",   "No current Wave",
    "No current Program",  "No current Project",     "Nothing selected",
};

}  // namespace

const char* CommonMessageText(int code) {
  // The bound comes from the table itself.
  if (code < 0 || code >= static_cast<int>(std::size(kTexts))) return nullptr;
  return kTexts[code];
}

void CommonMessage(int code) {
  if (const char* text = CommonMessageText(code)) ShowBriefMessage(text);
}

}  // namespace velto
