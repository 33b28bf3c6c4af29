/*
 * Resolves 32-bit player ids to the objects they address, turns them into display text and icon
 * paths, and plays a test note through them. The top byte picks the branch; the remaining bits
 * index a project's slot tables, its mixer or synth rack, or the MIDI player table. Forms without
 * a project forward to the current one. Naming and previewing reach plug-ins and the shell through
 * TheSoundObjectSeams(), and successive previews share one stored key.
 */
#include "model/objects/PlayerId.h"

#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

constexpr const char* kUndefined = "Undefined";

void Write(char* text, const char* value) { StrCopy(value, text, kMaxTextLength); }

const char* StripName(const Project& project, int section, int strip) {
  return project.mixer.names[section][strip];
}

// Kind 3: a strip or one of its insert slots. Leaves the text alone when
// nothing is named there.
void MixerPlayerName(const Project& project, PlayerId id, char* text) {
  const int section = MixerSectionOf(id);
  const int strip = MixerStripOf(id);
  const int slot = MixerSlotOf(id);
  // Section and strip each come from a full byte and can reach 255, so both are checked before
  // they index the name and slot tables.
  if (section >= kMixerSectionCount || strip >= kMixerStripCount) return;
  const char* name = StripName(project, section, strip);
  // Tested ahead of the slot range, so 15 means the strip whatever kMixerSlotCount is. Id
  // 0x0301020F splits into section 1, strip 2, slot 15 and reads "Aux 3 (basix)" with the names a
  // new project gets.
  if (slot == static_cast<int>(kMixerStripItself)) {
    Format("%s (basix)", text, name);
    return;
  }
  if (slot >= kMixerSlotCount) return;
  const std::uint32_t entry = project.mixer.slots[section][strip][slot];
  // A slot entry is packed like a player id, type in the top byte and index in the low 24 bits, so
  // PlayerIndexOf can unpack it. For a send the index is a strip of the aux section.
  const std::uint32_t index = PlayerIndexOf(entry);
  if ((entry & 0xFF000000u) == kSlotPlugInEntry) {
    const AudioPlugIn* plugIn = MixerSlotPlugin(&project, section, strip, slot);
    Format("%s, %s", text, name, plugIn != nullptr ? TheSoundObjectSeams().plugIns.name(plugIn) : "?");
  } else if ((entry & 0xFF000000u) == kSlotSendEntry && index < kMixerStripCount) {
    Format("%s, Send to '%s'", text, name, StripName(project, kAuxSection, static_cast<int>(index)));
  }
}

// "[01]" .. "[99]": the number in two places, a blank tens place as 0.
void AppendTag(char* text, int number) {
  char tag[kFormatCapacity];
  // 7 is first printed as "[ 7]" and then becomes "[07]".
  Format("[%2i]", tag, number);
  ReplaceChar(tag, ' ', '0');
  StrAppend(tag, text);
}

// Adds up to two tags to the plug-in's name: the rack slot if the same plug-in sits in another
// slot too, then the channel if it is multitimbral. Both count from 1, so id 0x04000203 can end in
// "[03][04]". An empty rack slot leaves the text alone.
void SynthPlayerName(const Project& project, PlayerId id, char* text) {
  const int rackSlot = SynthRackSlotOf(id);
  const AudioPlugIn* plugIn = SynthSlotPlugin(&project, rackSlot);
  if (plugIn == nullptr) return;
  const PlugInSeams& host = TheSoundObjectSeams().plugIns;
  Write(text, host.name(plugIn));
  for (int other = 0; other < kSynthRackSlotCount; ++other) {
    const AudioPlugIn* sibling = SynthSlotPlugin(&project, other);
    // One sibling with the same database id is enough to make the name ambiguous. The loop must
    // stop there, or the tag would be appended once per sibling.
    if (other != rackSlot && sibling != nullptr && sibling != plugIn &&
        host.databaseId(sibling) == host.databaseId(plugIn)) {
      AppendTag(text, rackSlot + 1);
      break;
    }
  }
  if (host.isMultiTimbral(plugIn)) AppendTag(text, SynthRackChannelOf(id) + 1);
}

// Compares the whole id, not just its kind, so an unlisted id such as 0xFF000007 keeps the text
// PlayerName wrote beforehand.
void SpecialPlayerName(PlayerId id, char* text, FourCC context) {
  switch (id) {
    case MidiInputPlayerId: Write(text, "MIDI Input Player"); break;
    case OwnPlayerId:
      Write(text, context == kTrackPlayerContext  ? "Part's Player"
                  : context == kPartPlayerContext ? "Event's Player"
                                                  : "Object's Player");
      break;
    case KeyMapPlayerId: Write(text, "KeyMap Player"); break;
    case NoPlayerId: Write(text, "No Player"); break;
    default: break;
  }
}

}  // namespace

std::int32_t PlayerKindSize(std::uint32_t kind) {
  switch (kind) {
    case kMidiPlayerKind:
    case kProgramKind: return kProgramSlotCount;
    case kPatchKind: return kPatchSlotCount;
    case kMixerKind:
    case kSynthRackKind:
    // 0x1000000 is the full range of the low 24 bits; these kinds pack several fields or fixed ids
    // there instead of a plain table index.
    case kSpecialKind: return 0x1000000;
    default: return 0;
  }
}

MidiPlayer* MidiPlayerOf(PlayerId id) {
  // Kind 0 means that id 0 is MIDI player 0, not "no player"; NoPlayerId has kind 0xFF and fails
  // here.
  if (PlayerKindOf(id) != kMidiPlayerKind || PlayerIndexOf(id) > 127) return nullptr;
  MidiPlayer* player = MidiPlayerAt(static_cast<std::int32_t>(PlayerIndexOf(id)));
  return player != nullptr && player->name[0] != '\0' ? player : nullptr;
}

Patch* PatchOf(const Project* project, PlayerId id) {
  if (project == nullptr || PlayerKindOf(id) != kPatchKind || PlayerIndexOf(id) >= kPatchSlotCount) return nullptr;
  return project->slots.patches[PlayerIndexOf(id)];
}
Patch* PatchOf(PlayerId id) { return PatchOf(CurrentProject(), id); }

Program* ProgramOf(const Project* project, PlayerId id) {
  if (project == nullptr || PlayerKindOf(id) != kProgramKind || PlayerIndexOf(id) >= kProgramSlotCount) {
    return nullptr;
  }
  return project->slots.programs[PlayerIndexOf(id)];
}
Program* ProgramOf(PlayerId id) { return ProgramOf(CurrentProject(), id); }

void PlayerName(const Project* project, PlayerId id, char* text, FourCC context) {
  // The fallback goes in first because the mixer, synth and special helpers return without writing
  // when they find nothing. MIDI players, patches and programs overwrite it with "?" instead.
  Write(text, kUndefined);
  switch (PlayerKindOf(id)) {
    case kMidiPlayerKind: {
      const MidiPlayer* player = MidiPlayerOf(id);
      Write(text, player != nullptr ? player->name : "?");
      return;
    }
    case kPatchKind: {
      const Patch* patch = PatchOf(project, id);
      Write(text, patch != nullptr ? PatchDisplayName(patch) : "?");
      return;
    }
    case kProgramKind: {
      const Program* program = ProgramOf(project, id);
      Write(text, program != nullptr ? program->name : "?");
      return;
    }
    case kMixerKind:
      if (project != nullptr) MixerPlayerName(*project, id, text);
      return;
    case kSynthRackKind:
      if (project != nullptr) SynthPlayerName(*project, id, text);
      return;
    case kSpecialKind: SpecialPlayerName(id, text, context); return;
    default: return;
  }
}

void PlayerName(PlayerId id, char* text, FourCC context) { PlayerName(CurrentProject(), id, text, context); }

const char* PlayerIconPath(PlayerId id) {
  switch (PlayerKindOf(id)) {
    case kMidiPlayerKind: return "@GF\\IconMidiPlayer.Bmp";
    case kPatchKind: return "@GF\\IconPatchPlayer.Bmp";
    case kProgramKind: return "@GF\\IconMultiPlayer.Bmp";
    case kMixerKind: return "@GF\\IconAudioMixPlayer.Bmp";
    case kSynthRackKind: return "@GF\\IconSynthPlayer.Bmp";
    default: return nullptr;
  }
}

// Returned by reference so that PreviewPlayer can advance it in place; the value lasts for the run
// of the program and is shared by all ids.
std::int16_t& PreviewKey() {
  static std::int16_t key = 36;
  return key;
}

namespace {

void PlayPreviewNote(PlayerId id, int key) {
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  const std::uint32_t on = PackMidiWord(0x90, static_cast<std::uint32_t>(key), 127, 0);
  shell.dispatchUserEvent(kNoteEvent, id, on, 0);
  // Blocks the caller until previewHeld() reports false; the note-off below is built from the same
  // word, so it matches the note that was started.
  while (shell.previewHeld()) {
  }
  shell.dispatchUserEvent(kNoteEvent, id, NoteOffWord(on), 0);
}

std::int16_t NextPreviewKey(std::int16_t key) {
  switch (key) {
    case 36: return 48;
    case 48: return 60;
    case 60: return 72;
    // Takes 72 back to the start, and also any key left behind by a program preview, such as 37.
    default: return 36;
  }
}

// Whether key k of a one-key-per-zone program plays a MIDI player or a patch.
bool KeyPreviewsDirectly(const Program& program, int k) {
  // Zones lie one after another with their layers side by side, so this is the first layer of zone
  // k, the only one looked at. With 2 layers key 40 gives record 80, while key 64 gives 128, which
  // is past the table.
  const int record = k * program.layers;
  if (record >= kZoneRecordCount) return false;
  const std::uint32_t kind = PlayerKindOf(program.zones[record].destination);
  return kind == kMidiPlayerKind || kind == kPatchKind;
}

}  // namespace

void PreviewPlayer(PlayerId id) {
  std::int16_t& key = PreviewKey();
  switch (PlayerKindOf(id)) {
    case kMidiPlayerKind:
    case kPatchKind:
    case kSynthRackKind:
      PlayPreviewNote(id, key);
      key = NextPreviewKey(key);
      return;
    case kProgramKind: {
      const Program* program = ProgramOf(id);
      // The stored key stays as it was when the slot is empty.
      if (program == nullptr) return;
      if (program->zoneCount != kZoneRecordCount) {
        PlayPreviewNote(id, key);
        key = NextPreviewKey(key);
        return;
      }
      // One key per zone: find a key whose zone plays a MIDI player or a patch.
      int k = key & 0x7F;
      // Tests at most 127 keys, wrapping from 127 to 0. If none of them fits, k has reached the
      // one untested key and that key is played, so the search ends for every program.
      for (int steps = 0; steps < 127 && !KeyPreviewsDirectly(*program, k); ++steps) {
        k = (k + 1) % 128;
      }
      PlayPreviewNote(id, k);
      // The next preview starts one key further on, so repeated previews walk through the playable
      // zones instead of repeating one.
      key = static_cast<std::int16_t>((k + 1) % 128);
      return;
    }
    default: return;
  }
}

}  // namespace velto
