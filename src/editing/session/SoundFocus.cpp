/*
 * Leads from a part or event to the sound that plays it, and from a part to its sequence editor.
 * MakeSoundCurrent branches on the kind of player, makes the sound the edited one, opens an editor
 * if asked and no suitable one is shown, and then gives the keyboard focus back. A depth counter
 * shared at file level turns away calls that arrive while this is going on. The previews start a
 * note or event, wait for the mouse button or Tab to be let go, and then end the sound.
 */
#include "editing/session/SoundFocus.h"

#include <cstdint>

#include "editing/session/EditSession.h"
#include "gui/events/EventQueue.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/window/MainWindow.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/BusyWait.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Preview.h"
#include "shell/MainWindowParts.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr int kStripSlot = 15;
constexpr int kInsertSlots = 8;

// Above 0 while MakeSoundCurrent is at work, so that an editor opened by it cannot start a second
// change of sound.
int soundFocusDepth = 0;
ShowDeskStrip showDeskStrip = nullptr;

// The strip the desk shows for the sound, when the desk is the Sound Frame's window.
void ShowStripOnDesk(int section, int strip) {
  if (showDeskStrip == nullptr || strip < 0 || strip >= kMixerStripCount || section < 0 ||
      section >= kMixerSectionCount || !FrameHostsOneOf(SoundFrameHost(), {kAudioMixingDeskCode})) {
    return;
  }
  showDeskStrip(section, strip);
}

bool SoundFrameShows(std::initializer_list<FourCC> codes) { return FrameHostsOneOf(SoundFrameHost(), codes); }

// `shown` lists the editors that already serve for the sound, which may be more than the one
// `code` opens: a patch, for example, is left in the wave editor or on the desk if either is
// shown.
void RunUnlessShown(bool open, FourCC code, std::initializer_list<FourCC> shown) {
  if (open && !SoundFrameShows(shown)) RunUserFunc(code);
}

void FocusProgram(Program& program, std::int32_t key, bool open) {
  SetEditedProgram(&program);
  // With every zone record in use, the key number is itself the index of its zone, so the patch
  // under that key becomes current as well. With fewer zones, or with key -1, only the program
  // does.
  const bool onePatchPerKey = program.zoneCount == kZoneRecordCount;
  if (onePatchPerKey && key >= 0 && key < kZoneRecordCount) {
    if (Patch* patch = PatchOf(program.zones[key].destination)) SetEditedPatch(patch);
    RunUnlessShown(open, kProgramEditorCode, {kProgramEditorCode, kPatchEditorCode, kWaveLaboCode});
    return;
  }
  RunUnlessShown(open, kProgramEditorCode, {kProgramEditorCode});
}

void FocusSound(PlayerId sound, std::int32_t key, bool open) {
  switch (PlayerKindOf(sound)) {
    case kMidiPlayerKind:
      if (const MidiPlayer* player = MidiPlayerOf(sound)) {
        SetCurrentMidiPlayer(player);
        // Unlike the other kinds, this one runs its function even when its desk is shown already.
        if (open) RunUserFunc(kMidiMixingDeskCode);
      }
      break;
    case kPatchKind:
      if (Patch* patch = PatchOf(sound)) {
        SetEditedPatch(patch);
        RunUnlessShown(open, kPatchEditorCode, {kPatchEditorCode, kWaveLaboCode, kAudioMixingDeskCode});
        ShowStripOnDesk(kChannelsSection, patch->output);
      }
      break;
    case kProgramKind:
      if (Program* program = ProgramOf(sound)) FocusProgram(*program, key, open);
      break;
    case kMixerKind:
      // Slots below 8 and slot 15 lead to the desk, while slots 8 to 14 are ignored.
      if (MixerSlotOf(sound) < kInsertSlots || MixerSlotOf(sound) == kStripSlot) {
        // The desk has to be opened before the strip is asked for, because ShowStripOnDesk does
        // nothing while another window is hosted.
        RunUnlessShown(open, kAudioMixingDeskCode, {kAudioMixingDeskCode});
        ShowStripOnDesk(MixerSectionOf(sound), MixerStripOf(sound));
      }
      break;
    case kSynthRackKind: {
      RunUnlessShown(open, kSynthRackCode, {kAudioMixingDeskCode, kSynthRackCode});
      const int rack = SynthRackSlotOf(sound);
      const Project* project = CurrentProject();
      if (project != nullptr && rack < kSynthRackSlotCount) {
        ShowStripOnDesk(kChannelsSection, project->synthRouting[rack].strips[0][0]);
      }
      break;
    }
    default: break;
  }
}

const Event* FirstSelectedInRange(const Sequence* sequence) {
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
    // Comparing with the whole mask demands both flags. A plain test for nonzero would also accept
    // an event that is selected but out of range.
    if ((e->flags & (kInRange | kSelected)) == (kInRange | kSelected)) return e;
  }
  return nullptr;
}

const Event* FirstSelected(const Sequence* sequence) {
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
    if (e->IsSelected()) return e;
  }
  return nullptr;
}

// Byte 1 is taken as the key whatever the event's type. A result of -1 stands for no event.
std::int32_t KeyOf(const Event* event) {
  return event != nullptr ? MidiWordByte(event->data, 1) : -1;
}

bool ButtonHeld() {
  // The buttons in CurrentEvent are only as fresh as the last poll, so a waiting loop would never
  // end without this.
  PollMouse();
  return CurrentEvent.mouse.buttons != 0;
}

bool TabOrButtonHeld() { return IsKeyDown(kKeyTab) || ButtonHeld(); }

}  // namespace

std::int32_t MakeSoundCurrent(PlayerId sound, std::int32_t key, bool open) {
  if (CurrentProject() == nullptr || soundFocusDepth > 0) return 0;
  ++soundFocusDepth;
  // Opening an editor can take the focus. It goes back afterwards only if its former holder is
  // still open.
  Iactor* focus = FocusIactor;
  FocusSound(sound, key, open);
  if (focus != nullptr && focus->IsOpen() && FocusIactor != focus) SetFocus(*focus, true);
  --soundFocusDepth;
  return -1;
}

void OpenSoundEditor(PlayerId sound) { MakeSoundCurrent(sound, -1, true); }

// A null event stands for the first one that is selected and in range. When the part plays through
// OwnPlayerId each event names its own player, so without an event nothing is set, though the
// result is still -1.
std::int32_t SelectEditedPlayer(const Event* event) {
  const Part* part = TheEditModule().editedPart;
  if (!SequenceEditorHosted() || part == nullptr) return 0;
  if (event == nullptr) event = FirstSelectedInRange(part->sequence);
  const PlayerId player = PartPlayer(part);
  if (player != OwnPlayerId) {
    SetFocusPlayer(player, KeyOf(event) >= 0);
  } else if (event != nullptr) {
    SetFocusPlayer(event->player, true);
  }
  return -1;
}

// An editor stored in the sequence wins over the count. Otherwise 3 notes and 4 other events give
// the Grafix Editor, while a tie or an empty sequence gives the Key Editor.
FourCC PartEditorCode(const Sequence* sequence) {
  if (sequence == nullptr) return kKeyEditorCode;
  if (sequence->preferredEditor != 0) return sequence->preferredEditor;
  int notes = 0;
  int others = 0;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) (e->type == kNoteEvent ? notes : others)++;
  return notes < others ? kGrafixEditorCode : kKeyEditorCode;
}

void OpenPartEditor() {
  const Part* part = CurrentPart();
  if (part == nullptr) return CommonMessage(kNoCurrentPart);
  RunUserFunc(PartEditorCode(part->sequence));
}

void JumpToPlayerEditor() {
  if (ArrangementHosted()) {
    const Part* current = CurrentPart();
    // Without a current part the MIDI input's player is opened instead.
    MakeSoundCurrent(current != nullptr ? PartPlayer(current) : MidiInputPlayer(false), -1, true);
    return;
  }
  const Part* part = TheEditModule().editedPart;
  if (!SequenceEditorHosted() || part == nullptr) return;
  const PlayerId player = PartPlayer(part);
  if (player != OwnPlayerId) {
    MakeSoundCurrent(player, -1, true);
    return;
  }
  // Here any selected event will do, whether it is in range or not.
  if (const Event* event = FirstSelected(part->sequence)) MakeSoundCurrent(event->player, KeyOf(event), true);
}

void PreviewNote(PlayerId sound, std::int32_t key) {
  StartNotePreview(sound, key, 127);
  const std::uint32_t started = TickCount();
  WaitMouseRelease();
  // A touchpad's tap lets go within milliseconds: the note still sounds
  // long enough to be heard.
  const auto held = static_cast<std::int32_t>(TickCount() - started);
  // A click released after 30 ms rests another 170 ms. The unsigned subtraction above stays right
  // when the tick counter wraps.
  if (held < kShortestPreviewMs) RestMs(kShortestPreviewMs - held);
  StopNotePreview(sound, key);
}

// Parts carry no transpose or velocity offset of their own in this object
// model, so the copy plays with neither.
void PreviewEvent(const Event& event) {
  Event copy = event;
  // The copy must not lead into the sequence's list, so its links are cut.
  copy.next = copy.previous = nullptr;
  const Part* part = TheEditModule().editedPart;
  const PlayerId destination = part != nullptr ? PartPlayer(part) : OwnPlayerId;
  const bool note = copy.type == kNoteEvent;
  // The note goes out without a length, because its end depends on when the button or Tab is
  // released.
  if (note) copy.length = 0;
  PlayEventNow(copy, destination);
  while (TabOrButtonHeld()) {
  }
  // The original's length is tested, since the copy's is 0 by now.
  if (note && event.length != 0) {
    copy.data = NoteOffWord(copy.data);
    PlayEventNow(copy, destination);
  }
  FlushKeyEvents();
  WaitMouseRelease();
}

void SetShowDeskStrip(ShowDeskStrip show) { showDeskStrip = show; }

}  // namespace velto
