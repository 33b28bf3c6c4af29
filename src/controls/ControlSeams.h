#pragma once
// What the controls need of code built elsewhere: the skin's pictures (the
// icons and mouse forms LoadGraphics keeps), the settings editor of the
// developer layout mode, moving the system's pointer, the names of MIDI
// controllers and the musical length field. ResetControlSeams installs
// stand-ins: no pictures (nothing is drawn for them), no settings editor, a
// pointer that moves only in the remembered cursor record, numbered
// controllers and a length field in plain ticks.
#include <cstdint>
#include <initializer_list>

#include "gui/skin/SkinResources.h"  // kMouseFormCount
#include "kernel/bytes/ColourWord.h"

namespace velto {

struct IconPicture;
struct Picture;
class Updater;

// The skin icons the controls draw themselves.
enum class ControlIcon : std::int32_t {
  kScrollUp,
  kScrollDown,
  kScrollLeft,
  kScrollRight,
  kMinGlass,
  kPlusGlass,
  kCheck,
  kSelect,
  kPullDown,
  kMidi,
  kCount
};

struct ControlSeams {
  // The icon, or null when the skin has none loaded.
  IconPicture* (*icon)(ControlIcon which);
  // The skin icon loaded from that "@GF\" path (title-bar buttons), or null.
  IconPicture* (*iconNamed)(const char* path);
  // Mouse form 0 to 14 (its first frame is the tool symbol), or null.
  const Picture* (*mouseForm)(std::int32_t index);
  // Item 0 of the table's editor for each of the layout-id settings.
  void (*editLayoutSettings)(const std::int32_t* const* settings, std::int32_t count);
  // Moves the pointer (window coordinates); false when the system refuses,
  // so that callers fall back to following the pointer where it is.
  bool (*warpPointer)(std::int32_t y, std::int32_t x);
  // The name of MIDI controller 0 to 127 (at most 255 characters).
  void (*controllerName)(std::int32_t number, char* text);
  // Sets a dialog field up to edit a length in ticks (at least one) as the
  // program shows lengths everywhere.
  void (*lengthField)(Updater& field, const char* label, std::int32_t* ticks);
};

ControlSeams& TheControlSeams();
void InstallControlSeams(const ControlSeams& seams);
void ResetControlSeams();

// Offers the skin's icons and mouse forms as the gui loaded them.
void SkinGraphicsForControls(ControlSeams& seams);

// Shorthands.
IconPicture* SkinIcon(ControlIcon which);
void EditLayoutSettings(std::initializer_list<const std::int32_t*> settings);

}  // namespace velto
