#pragma once
// What both composers do to live in the Structure Frame: how they are
// hosted under ARED, and the rule that they only ever work on the current
// composition.
#include <cstdint>

namespace velto {

class Chooser;
class Iactor;
struct Composition;
struct ObjectNotice;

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
// The object notices of the current project both composers answer: a
// composition added, deleted or renamed brings the pool list up to date (a
// renamed current one also the frame's title); the parts of a renamed
// sequence are drawn again.
void HandleComposerNotice(Chooser& poolList, const char* (*title)(), const ObjectNotice& notice);

}  // namespace velto
