#pragma once
// The mixing desk's values are written by a window while the render thread
// reads them, without a hold: each is one float, byte or word, read and
// written whole through these two, so neither side ever sees half a value.
// And the rule a project's strip values keep, whatever a file held.
#include <atomic>

#include "model/objects/Project.h"

namespace velto {

template <class T>
T LoadDeskValue(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T>
void StoreDeskValue(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The values of a new project's strip pad (volumes 100/127, pans apart).
MixerStripPad DefaultStripPad();

// One strip as a file may have left it, made sound: a name ends inside its
// 16 characters, pad and send values lie in 0 to 1 (NaN: the default), the
// fader position in 0 to 8, the output in -1 to 7, mute and solo counts are
// not negative, and slot entries name a plug-in slot that holds a plug-in or
// one of the eight aux groups; any other entry is emptied. (A send of an
// Outputs strip, or of an aux group to a lower one, stays as the file has
// it: the render passes it by.)
void ValidateMixerStrip(Project& project, int section, int strip);
void ValidateMixerStrips(Project& project);

}  // namespace velto
