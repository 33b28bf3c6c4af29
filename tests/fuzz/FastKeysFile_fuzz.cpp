// The FastKeys file over arbitrary bytes: only a whole file of the right
// size, magic and version is taken, and every slot it leaves holds a
// command that exists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzTarget.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/MainWindowParts.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"

namespace {

velto::BoxAnswer AnswerAtOnce(const velto::BoxRequest&) { return 0; }

bool SetUpFastKeys() {
  alignas(8) static std::array<std::byte, velto::kFastKeysBytes> table{};
  velto::FastKeysTable = table.data();
  velto::GuiIsUp = -1;
  velto::TheMessageBoxSeams().showBox = AnswerAtOnce;
  return true;
}

}  // namespace

VELTO_FUZZ_TARGET(FastKeysFile) {
  static const bool ready = SetUpFastKeys();
  (void)ready;
  if (size > 2 * velto::kFastKeysFileBytes) return 0;
  velto::TakeFastKeysImage(std::span<const std::uint8_t>(data, size));
  const velto::FourCC* slots = velto::FastKeyCodes();
  for (int i = 0; i < velto::kFastKeyCount; ++i) {
    if (slots[i] != 0 && velto::FindUserFunc(slots[i]) == nullptr) __builtin_trap();
  }
  return 0;
}
