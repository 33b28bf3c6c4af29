#pragma once
// What the Sound Frame's editors of a project's sound objects share (the
// Patch Editor and the Program Editor): each is one program-wide window
// hosted in the Sound Frame, with the list of its objects at the left,
// showing the project's edited object. The base handles every message in
// the same order (going away, reorganised memory, resizing, POLL, the global
// keys, Help, the editor's own keys and clicks, the list, the editor's own
// messages, object notices, redraw requests, layout editing), frees the
// list's entries as the window goes and keeps the follow rule; an editor
// adds its layout, drawing and input.
#include <array>
#include <cstdint>

#include "controls/choosers/Chooser.h"
#include "gui/objects/Iactor.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/text/Format.h"
#include "shell/frames/MainFrames.h"

namespace velto {

struct InputEvent;

// What tells the sound editors apart.
struct SoundWindowKind {
  const char* docs;         // the help the Help button opens ("The Patch Editor")
  FourCC listCode;          // the object list's chooser code (PACH)
  FourCC noticeType;        // the object type whose insertions, deletions and renames the list shows
  void (*open)(bool restore);  // hosts the window in the Sound Frame, laid out anew
};

class SoundWindow : public Iactor {
 public:
  explicit SoundWindow(const SoundWindowKind& kind) : kind_(kind) {}
  std::int32_t HandleEvent() final;
  std::int32_t Query(FourCC, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return 0; }

  // The follow rule: true while the window shows the edited object (taken
  // over when it changed), false (and the Sound Frame emptied) without one.
  virtual bool FollowEdited() = 0;
  // The list scrolled to the edited object, when it is open.
  void RefreshList();

  Chooser list;
  std::array<char, kFormatCapacity> title{};  // as the title bar shows it

 protected:
  // Every address may have moved: the shown object is forgotten.
  virtual void ForgetShown() = 0;
  // Whether a key goes to the editor; any other runs its FastKey.
  virtual bool UsesKey(const InputEvent& event) const = 0;
  // A key, click or button, once the window shows the edited object.
  virtual void HandleOwnInput() = 0;
  // A message of the object list.
  virtual void HandleListMessage() = 0;
  // A message of the editor's own controls; false when it was none.
  virtual bool HandleOwnMessage() { return false; }
  // A redraw request: what the engine or another window changed is shown.
  virtual void Refresh() = 0;
  // The developer's layout editing on the window's layouts and colours.
  virtual void EditLayouts() = 0;

 private:
  void RefreshOnNotice();

  const SoundWindowKind& kind_;
};

// The edited object taken over by the shown one. What FollowEdited does
// first: `none` when there is no edited object (the shown one forgotten and
// the Sound Frame emptied), `same` when it is the shown one, `taken` when
// the shown one changed.
enum class EditedTaken { kNone, kSame, kTaken };
template <class Object>
EditedTaken TakeEditedObject(Object*& shown, Object* edited) {
  if (edited == nullptr) {
    shown = nullptr;
    ClearSoundFrame();
    return EditedTaken::kNone;
  }
  if (edited == shown) return EditedTaken::kSame;
  shown = edited;
  return EditedTaken::kTaken;
}

}  // namespace velto
