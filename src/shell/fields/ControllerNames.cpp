// The names of controllers per sound and the lists of controllers each
// sound accepts.
#include "shell/fields/ControllerNames.h"

#include <algorithm>
#include <initializer_list>

#include "controls/choosers/Chooser.h"
#include "controls/ControlSeams.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

// NameIn hands out the name pointer uncopied, so names must live as long as the program, as
// literals do.
struct NamedNumber {
  std::int32_t number;
  const char* name;
};

// Numbers left out here are named "Control %i". A name must fit 15 characters plus the end, the
// row size of MidiControllerNames.
constexpr NamedNumber kMidiNames[] = {
    {1, "Modulation"},       {2, "Breath"},           {4, "Foot"},             {5, "Porta-time"},
    {6, "Data Entry MSB"},   {7, "Main-Volume"},      {8, "Balance"},          {10, "Panning"},
    {11, "Expression"},      {16, "Gen. Purp. 1"},    {17, "Gen. Purp. 2"},    {18, "Gen. Purp. 3"},
    {19, "Gen. Purp. 4"},    {33, "Modulation LSB"},  {34, "Breath LSB"},      {36, "Foot LSB"},
    {37, "Porta-Time LSB"},  {38, "Data LSB"},        {39, "Volume LSB"},      {40, "Balance LSB"},
    {42, "Panning LSB"},     {43, "Expression LSB"},  {48, "Gen.Purp.1 LSB"},  {49, "Gen.Purp.2 LSB"},
    {50, "Gen.Purp.3 LSB"},  {51, "Gen.Purp.4 LSB"},  {64, "Damper Pedal"},    {65, "Portamento"},
    {66, "Sustenuto"},       {67, "Soft Pedal"},      {69, "Hold-2"},          {80, "Gen. Purp. 5"},
    {81, "Gen. Purp. 6"},    {82, "Gen. Purp. 7"},    {83, "Gen. Purp. 8"},    {91, "Reverb Depth"},
    {92, "Tremolo Depth"},   {93, "Chorus Depth"},    {94, "Celeste Depth"},   {95, "Phaser Depth"},
    {96, "Data Incr."},      {97, "Data Decr."},      {98, "Non Reg. LSB"},    {99, "Non Reg. MSB"},
    {100, "Regist. LSB"},    {101, "Regist. MSB"},    {121, "Reset Control"},  {122, "Local Control"},
    {123, "All Notes Off"},  {124, "Omni Mode OFF"},  {125, "Omni Mode ON"},   {126, "Mono Mode ON"},
    {127, "Poly Mode ON"}};

// Holds the same numbers as the patch list in BuildControllerList; a number listed there but not
// named here would show its MIDI name.
constexpr NamedNumber kPatchNames[] = {{0, "Pitch"},     {5, "Portamento"}, {7, "Volume"},
                                       {10, "Panning"},  {12, "Release"},   {24, "Filter"}};

// The aux sends 70 to 77 are not in this table: KindName makes their names from the number.
constexpr NamedNumber kStripNames[] = {{7, "Volume"},        {10, "Panning"},      {20, "Left Volume"},
                                       {21, "Left Panning"}, {22, "Right Volume"}, {23, "Right Panning"}};
constexpr std::int32_t kFirstAuxSend = 70;
constexpr std::int32_t kLastAuxSend = 77;
constexpr std::int32_t kFallbackMorphX = 20;
constexpr std::int32_t kFallbackMorphY = 21;

// Null means the table has no such number, which callers treat as a reason to fall back, not as an
// error.
template <std::size_t N>
const char* NameIn(const NamedNumber (&table)[N], std::int32_t n) {
  for (const NamedNumber& row : table) {
    if (row.number == n) return row.name;
  }
  return nullptr;
}

// Passes a missing name on as false with the text untouched, so a lookup and its copy fit into one
// return in KindName.
bool CopyName(const char* name, char* text) {
  if (name == nullptr) return false;
  StrCopy(name, text, kControllerTextSize - 1);
  return true;
}

// The plug-in in an insert slot of a mixing-desk id, or null.
AudioPlugIn* InsertPlugIn(PlayerId sound) {
  const int slot = MixerSlotOf(sound);
  if (slot > 7) return nullptr;
  return MixerSlotPlugin(CurrentProject(), MixerSectionOf(sound), MixerStripOf(sound), slot);
}

// The kind is tested before the slot is taken from the id. The synth parameter functions below
// rely on the null for other kinds of sound.
AudioPlugIn* SynthPlugIn(PlayerId sound) {
  if (PlayerKindOf(sound) != kSynthRackKind) return nullptr;
  return SynthSlotPlugin(CurrentProject(), SynthRackSlotOf(sound));
}

// The kind-specific name, false when the kind names n not itself.
bool KindName(PlayerId sound, std::int32_t n, char* text) {
  switch (PlayerKindOf(sound)) {
    case kPatchKind: return CopyName(NameIn(kPatchNames, n), text);
    case kProgramKind: {
      const Program* program = ProgramOf(sound);
      if (program == nullptr) return false;
      // X is tested first, so a number used by both axes reads "Morph X".
      if (n == program->morphX) return CopyName("Morph X", text);
      if (n == program->morphY) return CopyName("Morph Y", text);
      return false;
    }
    case kMixerKind: {
      if (MixerSlotOf(sound) == static_cast<int>(kMixerStripItself)) {
        // Counted from 1 for display: controller 72 becomes "Aux Send 3".
        if (n >= kFirstAuxSend && n <= kLastAuxSend) {
          Format("Aux Send %i", text, n - kFirstAuxSend + 1);
          return true;
        }
        return CopyName(NameIn(kStripNames, n), text);
      }
      AudioPlugIn* plugIn = InsertPlugIn(sound);
      // An empty slot, or a plug-in that gives no name, returns false, and ControllerName then
      // uses the MIDI name.
      return plugIn != nullptr && ThePlugInParameterSeams().parameterName(plugIn, n, text);
    }
    default: return false;
  }
}

// The order of the numbers is the order of the field's positions. Entries past the count keep old
// values, so readers must stop at the count.
void SetList(ControllerList& list, std::initializer_list<std::int32_t> numbers) {
  list.count = 0;
  for (const std::int32_t n : numbers) list.numbers[list.count++] = static_cast<std::uint8_t>(n);
}

// Four fixed numbers come first, then the plug-in's own parameters from kFirstOwnParameter on: 10
// parameters make 14 entries. The clamp turns a negative count into 0 and limits the list to 4 +
// 64 = 68 of its 128 places.
void ListEffectParameters(ControllerList& list, AudioPlugIn* plugIn) {
  SetList(list, {0, 1, 2, 3});
  const std::int32_t own = std::clamp(ThePlugInParameterSeams().parameterCount(plugIn), 0, kMaxListedEffectParameters);
  for (std::int32_t i = 0; i < own; ++i) list.numbers[list.count++] = static_cast<std::uint8_t>(kFirstOwnParameter + i);
}

// Position and controller number coincide in this list.
void ListAll(ControllerList& list) {
  for (std::int32_t n = 0; n < 128; ++n) list.numbers[n] = static_cast<std::uint8_t>(n);
  list.count = 128;
}

// The sound whose names a pop-up list shows while it fills (GUI thread only).
PlayerId listedSound = NoPlayerId;

// Offers all 128 numbers, not just those in the sound's controller list; the entry's value is the
// number itself.
void FillControllerNames(ChooserEntries& list) {
  for (std::int32_t n = 0; n < 128; ++n) {
    ChooserEntry entry;
    ControllerName(listedSound, n, entry.text.data());
    entry.value = n;
    AddChooserEntry(list, entry);
  }
}

// For a sound without an instrument the count is 0 and the list stays empty.
void FillSynthParameterNames(ChooserEntries& list) {
  const std::int32_t count = SynthParameterCount(listedSound);
  for (std::int32_t n = 0; n < count; ++n) {
    ChooserEntry entry;
    SynthParameterName(listedSound, n, entry.text.data());
    entry.value = n;
    AddChooserEntry(list, entry);
  }
}

// The fill callback receives nothing but the list, so the sound reaches it through listedSound,
// which must be set before the chooser runs and is cleared after. A second chooser opened from
// within would clear it for the first.
std::int32_t ChooseFromNames(PlayerId sound, std::int32_t y, std::int32_t x, const char* title,
                             ChooserFillCallback fill) {
  listedSound = sound;
  const std::int32_t chosen = ChooseWithFill(y, x, title, 1, fill, 0, 0, nullptr);
  listedSound = NoPlayerId;
  return chosen;
}

}  // namespace

// Built once at the first call; later calls return the same table, so references into it stay
// valid.
const std::array<std::array<char, kControllerNameSize>, 128>& MidiControllerNames() {
  static const auto names = [] {
    std::array<std::array<char, kControllerNameSize>, 128> rows{};
    for (std::int32_t n = 0; n < 128; ++n) {
      const char* name = NameIn(kMidiNames, n);
      if (name != nullptr) {
        StrCopy(name, rows[n].data(), kControllerNameSize - 1);
      } else {
        // Format is given no buffer size, so it writes into a full-sized scratch buffer before the
        // text goes into the 16-byte row.
        char text[kFormatCapacity];
        Format("Control %i", text, n);
        StrCopy(text, rows[n].data(), kControllerNameSize - 1);
      }
    }
    return rows;
  }();
  return names;
}

// The kind's own name goes first, the MIDI name is the fallback: for a patch, 12 gives "Release",
// 1 gives "Modulation" and 3 gives "Control 3".
const char* ControllerName(PlayerId sound, std::int32_t n, char* text) {
  if (n < 0 || n > 127) {
    CopyName("No Controller", text);
  } else if (!KindName(sound, n, text)) {
    CopyName(MidiControllerNames()[n].data(), text);
  }
  return text;
}

// One list serves the whole program; a build for another sound changes what earlier references
// see.
ControllerList& TheControllerList() {
  static ControllerList list;
  return list;
}

// Controller fields store positions in this list, so reordering the numbers changes what a
// position means until the field is rebuilt.
void BuildControllerList(PlayerId sound) {
  ControllerList& list = TheControllerList();
  switch (PlayerKindOf(sound)) {
    case kPatchKind: return SetList(list, {0, 5, 7, 10, 12, 24});
    case kProgramKind: {
      const Program* program = ProgramOf(sound);
      if (program == nullptr) return SetList(list, {kFallbackMorphX, kFallbackMorphY});
      // The mask keeps the number within 0 to 127, the range that ControllerName can name.
      return SetList(list, {program->morphX & 0x7F, program->morphY & 0x7F});
    }
    case kMixerKind: {
      if (MixerSlotOf(sound) == static_cast<int>(kMixerStripItself)) {
        return SetList(list, {7, 10, 20, 21, 22, 23, 70, 71, 72, 73, 74, 75, 76, 77});
      }
      // Tested after the strip itself, which has a list of its own. Slots up to 7 depend on the
      // plug-in they hold, and an empty one accepts no controllers.
      if (MixerSlotOf(sound) > 7) return ListAll(list);
      AudioPlugIn* plugIn = InsertPlugIn(sound);
      if (plugIn == nullptr) return SetList(list, {});
      return ListEffectParameters(list, plugIn);
    }
    default: return ListAll(list);
  }
}

// Returns the first match, which matters when both morph axes of a program use the same number and
// the list holds it twice.
std::int32_t ControllerListPosition(const ControllerList& list, std::int32_t n) {
  for (std::int32_t p = 0; p < list.count; ++p) {
    if (list.numbers[p] == n) return p;
  }
  return -1;
}

std::int32_t ChooseController(PlayerId sound, std::int32_t y, std::int32_t x, const char* title) {
  return ChooseFromNames(sound, y, x, title, FillControllerNames);
}

// Never negative, so callers can loop up to it or take count - 1 as a maximum, which is -1 for no
// instrument.
std::int32_t SynthParameterCount(PlayerId sound) {
  AudioPlugIn* plugIn = SynthPlugIn(sound);
  return plugIn != nullptr ? std::max(ThePlugInParameterSeams().parameterCount(plugIn), 0) : 0;
}

const char* SynthParameterName(PlayerId sound, std::int32_t n, char* text) {
  // Overwritten by the next call without a text buffer, so copy the result if it must last.
  static char shared[kControllerTextSize];
  char* out = text != nullptr ? text : shared;
  out[0] = '\0';
  AudioPlugIn* plugIn = SynthPlugIn(sound);
  if (plugIn == nullptr || n < 0 || n >= SynthParameterCount(sound)) return out;
  // Here n counts from 0, while the plug-in's own parameters start at kFirstOwnParameter. The text
  // is emptied again on failure, in case the call wrote something.
  if (!ThePlugInParameterSeams().parameterName(plugIn, n + kFirstOwnParameter, out)) out[0] = '\0';
  return out;
}

const char* FormatSynthParameterValue(PlayerId sound, std::int32_t n, float value, char* text) {
  // Separate from the buffer in SynthParameterName, so a name and a value can be held together.
  static char shared[kControllerTextSize];
  char* out = text != nullptr ? text : shared;
  out[0] = '\0';
  if (n >= 0 && n < SynthParameterCount(sound)) Format("%3f", out, value);
  return out;
}

std::int32_t ChooseSynthParameter(PlayerId sound, std::int32_t y, std::int32_t x, const char* title) {
  return ChooseFromNames(sound, y, x, title, FillSynthParameterNames);
}

void ControllerNamesForControls(ControlSeams& seams) {
  // A MIDI player has no case in KindName, so these are the plain MIDI names.
  seams.controllerName = [](std::int32_t number, char* text) {
    ControllerName(MakePlayerId(kMidiPlayerKind, 0), number, text);
  };
}

}  // namespace velto
