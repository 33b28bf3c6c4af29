/*
 * Holds the two program-wide clipboards as static objects and hands out references to them. The
 * Init path overwrites without freeing, so it belongs before first use; later emptying goes
 * through the Clear path.
 */
#include "model/objects/Clipboards.h"

namespace velto {
namespace {

// Type 0: a clipboard is neither a song nor a loop.
constexpr char kClipboardType = 0;

Composition partClipboard;
Sequence eventClipboard;

}  // namespace

Composition& PartClipboard() { return partClipboard; }
Sequence& EventClipboard() { return eventClipboard; }

void ClearPartClipboard() {
  ClearComposition(&partClipboard);
  // Clearing alone would leave the name, locators and type behind.
  InitComposition(&partClipboard, kClipboardType);
}

void ClearEventClipboard() {
  ClearSequence(&eventClipboard);
  InitSequence(&eventClipboard);
}

void ClearClipboards() {
  ClearPartClipboard();
  ClearEventClipboard();
}

void InitClipboards() {
  InitComposition(&partClipboard, kClipboardType);
  InitSequence(&eventClipboard);
}

}  // namespace velto
