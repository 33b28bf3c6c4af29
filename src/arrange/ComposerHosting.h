#pragma once
// What both composers do to live in the Structure Frame: how they are
// hosted under ARED, and the rule that they only ever work on the current
// composition.
#include <cstdint>

namespace velto {

class Iactor;
struct Composition;

// The steps of one composer's opening.
struct ComposerSteps {
  void (*layout)(std::int32_t height, std::int32_t width);
  const char* (*title)();
  void (*openWidgets)();
};

// Closes the hosted editor, brings a minimised frame back (restore), lays
// the window out in the client area, hosts and shows it under ARED, lights
// the frame's button and asks for a full redraw.
void HostComposer(Iactor& window, bool restore, const ComposerSteps& steps);
// -1 when the shown window shows the current composition; else 0, after
// reopening the arrangement editor (or clearing the frame without one).
std::int32_t CheckComposerComposition(const Iactor& window, const Composition* shown);

}  // namespace velto
