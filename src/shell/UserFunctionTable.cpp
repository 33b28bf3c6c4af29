// The rows of the nine user-function groups, in menu order.
#include <array>

#include "shell/UserFunctionTable.h"

namespace velto {
namespace {

constexpr UserFunc Row(const char* name, FourCC code) { return UserFunc{name, 0, code, 0}; }
constexpr UserFunc Separator() { return UserFunc{"#", 0, 0, 0}; }

std::array<UserFunc, 8> soundRows = {
    Row("Add-A-Sound", MakeCode("SDAS")),     Separator(),
    Row("ProgramEditor", MakeCode("SDOE")),   Row("PatchEditor", MakeCode("SDAE")),
    Row("WaveLabo", MakeCode("SDWL")),        Row("Synth Rack", MakeCode("SDSR")),
    Row("AudioMixingDesk", MakeCode("SDMD")), Row("MidiMixingDesk", MakeCode("SDMM"))};

std::array<UserFunc, 45> sequenceRows = {
    Row("Name", MakeCode("SQNM")),
    Row("Length", MakeCode("SQLN")),
    Row("Duplicate", MakeCode("SQCR")),
    Separator(),
    Row("KeyEditor", MakeCode("SQKE")),
    Row("GrafixEditor", MakeCode("SQGE")),
    Row("ListEditor", MakeCode("SQLE")),
    Separator(),
    Row("Quantize Notes", MakeCode("SQQN")),
    Row("Quantize ...", MakeCode("SQQT")),
    Row("Undo Quantize", MakeCode("SQUQ")),
    Row("Fix Quantize", MakeCode("SQFQ")),
    Row("Position ...", MakeCode("SQPS")),
    Row("Rotate", MakeCode("SQRO")),
    Row("Insert Time", MakeCode("SQIT")),
    Row("Delete Time", MakeCode("SQDT")),
    Separator(),
    Row("Change Type", MakeCode("SQCT")),
    Row("Change Player", MakeCode("SQCP")),
    Separator(),
    Row("Transpose", MakeCode("SQTR")),
    Row("Value 1", MakeCode("SQV1")),
    Row("Key Shaker", MakeCode("SQKS")),
    Row("Key Replacer", MakeCode("SQKR")),
    Separator(),
    Row("Velocity", MakeCode("SQVL")),
    Row("Value 2", MakeCode("SQV2")),
    Row("Off-Velocity", MakeCode("SQOV")),
    Separator(),
    Row("Length ...", MakeCode("SQL*")),
    Row("Legato Length", MakeCode("SQLL")),
    Row("Quantize Length", MakeCode("SQQL")),
    Row("Note-Off At ...", MakeCode("SQNF")),
    Separator(),
    Row("Delete Doubles", MakeCode("SQDD")),
    Row("Repeat/Echo/Fill", MakeCode("SQRP")),
    Row("Thinner", MakeCode("SQTH")),
    Row("Global Logical", MakeCode("SQGL")),
    Row("Make Cycle !", MakeCode("SQM!")),
    Row("Make Cycle Into ...", MakeCode("SQMI")),
    Row("Substitute", MakeCode("SQSB")),
    Row("Extractor", MakeCode("SQEX")),
    Row("Match to Current Grid", MakeCode("SQMG")),
    Row("Check Sysex Events", MakeCode("SQSX")),
    Row("Collect Unused Sequences", MakeCode("SQCU"))};

std::array<UserFunc, 35> compositionRows = {
    Row("New", MakeCode("ARNW")),
    Row("Name", MakeCode("ARNM")),
    Row("Copy ...", MakeCode("ARCP")),
    Row("Select Pool", MakeCode("ARPL")),
    Separator(),
    Row("Edit", MakeCode("ARED")),
    Separator(),
    Row("Insert Cycle", MakeCode("ARIC")),
    Row("Delete Cycle", MakeCode("ARDC")),
    Row("Split At ...", MakeCode("ARSA")),
    Separator(),
    Row("Cycle Selecteds", MakeCode("ARCC")),
    Row("Solo Selecteds", MakeCode("ARSL")),
    Row("Unsolo Selecteds", MakeCode("ARUS")),
    Row("All Mutes Off", MakeCode("ARMO")),
    Row("Mute Selecteds", MakeCode("ARMT")),
    Row("Unmute Selecteds", MakeCode("ARUM")),
    Row("Inverse-Mute Selecteds", MakeCode("ARIM")),
    Row("Merge Selecteds", MakeCode("ARXD")),
    Row("Select Relateds", MakeCode("ARSR")),
    Row("Play Selecteds ForEver", MakeCode("ARFE")),
    Row("Edit Header", MakeCode("AREH")),
    Separator(),
    Row("Recall/Store Mute Group 1", MakeCode("ARM1")),
    Row("Recall/Store Mute Group 2", MakeCode("ARM2")),
    Row("Recall/Store Mute Group 3", MakeCode("ARM3")),
    Row("Recall/Store Mute Group 4", MakeCode("ARM4")),
    Row("Recall/Store Mute Group 5", MakeCode("ARM5")),
    Row("Recall/Store Mute Group 6", MakeCode("ARM6")),
    Row("Recall/Store Mute Group 7", MakeCode("ARM7")),
    Row("Recall/Store Mute Group 8", MakeCode("ARM8")),
    Row("Recall/Store Mute Group 9", MakeCode("ARM9")),
    Row("Recall/Store Mute Group 10", MakeCode("ARMA")),
    Row("Recall/Store Mute Group 11", MakeCode("ARMB")),
    Row("Recall/Store Mute Group 12", MakeCode("ARMC"))};

std::array<UserFunc, 1> playRoomRows = {Row("PlayRoom", MakeCode("PLRM"))};

std::array<UserFunc, 25> systemRows = {
    Row("New Project", MakeCode("YSNP")),
    Row("Open Project", MakeCode("YSOP")),
    Row("Revert Project", MakeCode("YSRP")),
    Separator(),
    Row("Save Project", MakeCode("YSSP")),
    Row("Save Project as ...", MakeCode("YSSA")),
    Separator(),
    Row("Import", MakeCode("YSOM")),
    Row("Export as MIDI File", MakeCode("YSSM")),
    Separator(),
    Row("Audio Hardware", MakeCode("YSAH")),
    Row("MIDI Hardware", MakeCode("YSMH")),
    Row("MIDI Players", MakeCode("YSMP")),
    Row("MIDI In Channel Routing", MakeCode("YSCR")),
    Separator(),
    Row("Metronome", MakeCode("YSCS")),
    Row("Synchronization", MakeCode("YSSS")),
    Row("Preferences", MakeCode("YSPF")),
    Row("FastKeys", MakeCode("YSFK")),
    Row("Skins", MakeCode("YSIF")),
    Separator(),
    Row("Sleep", MakeCode("YSSL")),
    Row("Quit", MakeCode("YSQT")),
    Separator(),
    Row("Info Desk", MakeCode("YSID"))};

std::array<UserFunc, 12> toolRows = {
    Row("Add-A-Sound", MakeCode("XTAS")),      Row("Record Audio", MakeCode("XTRW")),
    Row("Mixdown To File", MakeCode("XTXF")),  Separator(),
    Row("Keyboard Mapper", MakeCode("XTKM")),  Row("Tempo Controller", MakeCode("XTTF")),
    Separator(),
    Row("Plugin Manager", MakeCode("XTPM")),   Row("Insert Effects ...", MakeCode("XTIE")),
    Row("Wave Manager", MakeCode("XTWM")),     Separator(),
    Row("Lessons", MakeCode("XTLN"))};

std::array<UserFunc, 1> helpRows = {Row("Help", MakeCode("HELP"))};

std::array<UserFunc, 40> controlRows = {
    Row("Play", MakeCode("CTP!")),
    Row("Stop", MakeCode("CTST")),
    Row("Stop/Rewind", MakeCode("CTSR")),
    Row("Toggle Play/Stop", MakeCode("CTPS")),
    Row("Toggle Play/Stop/Rewind", MakeCode("CTPR")),
    Row("Record", MakeCode("CTR!")),
    Row("Record Cycled", MakeCode("CTRC")),
    Row("Record Stepped", MakeCode("CTRS")),
    Row("Rewind", MakeCode("CTRW")),
    Row("Forward", MakeCode("CTFW")),
    Row("Play Half Tempo", MakeCode("CTHT")),
    Row("Play Double Tempo", MakeCode("CTDT")),
    Row("Position @ ...", MakeCode("CT@X")),
    Row("Position @ Composition Start", MakeCode("CT@A")),
    Row("Position @ Left Locator", MakeCode("CT@L")),
    Row("Position @ Right Locator", MakeCode("CT@R")),
    Row("Position @ Window Start", MakeCode("CT@S")),
    Row("Position @ Current Part", MakeCode("CT@P")),
    Row("Position @ Last Set", MakeCode("CT@=")),
    Row("Position @ Last Stop", MakeCode("CT@0")),
    Row("Position @ Cue 1", MakeCode("CT@1")),
    Row("Position @ Cue 2", MakeCode("CT@2")),
    Row("Position @ Cue 3", MakeCode("CT@3")),
    Row("Set Left Locator", MakeCode("CTL=")),
    Row("Set Right Locator", MakeCode("CTR=")),
    Row("Set Cue 1", MakeCode("CT1=")),
    Row("Set Cue 2", MakeCode("CT2=")),
    Row("Set Cue 3", MakeCode("CT3=")),
    Row("Toggle Metronome", MakeCode("CTTM")),
    Row("Toggle Cycle", MakeCode("CTTC")),
    Row("Set Tempo", MakeCode("CTUT")),
    Row("Set Current Grid", MakeCode("CTUG")),
    Row("Set MIDI Input Player", MakeCode("CTx1")),
    Row("Adapt MIDI Input Player", MakeCode("CTx2")),
    Row("Search Free MIDI Player", MakeCode("CTx3")),
    Row("Soft Panic !", MakeCode("CTpc")),
    Row("Hard Panic !", MakeCode("CTPC")),
    Separator(),
    Row("Toggle Sound Window", MakeCode("CT*O")),
    Row("Toggle Structure Window", MakeCode("CT*U"))};

std::array<UserFunc, 21> editRows = {
    Row("Undo Edit Session", MakeCode("EDUF")),
    Row("Undo Last Edit", MakeCode("EDUL")),
    Row("Undo Info", MakeCode("EDUI")),
    Separator(),
    Row("Cut", MakeCode("EDCT")),
    Row("Copy", MakeCode("EDCP")),
    Row("Paste", MakeCode("EDPS")),
    Separator(),
    Row("Select All", MakeCode("EDSA")),
    Row("Select Invert", MakeCode("EDSI")),
    Row("Select None", MakeCode("EDSN")),
    Row("Select Logically", MakeCode("EDSL")),
    Separator(),
    Row("Zoom Out", MakeCode("EDZO")),
    Row("Zoom Cycle", MakeCode("EDZC")),
    Row("Zoom Selecteds", MakeCode("EDZS")),
    Separator(),
    Row("Follow Position", MakeCode("EDFP")),
    Row("Jump to Position", MakeCode("EDJP")),
    Row("Jump to Player Editor", MakeCode("EDEP")),
    Row("Switch Tool Hand", MakeCode("EDSH"))};

const std::array<UserFuncGroup, kUserFuncGroupCount> kGroups = {{
    {"Sound", soundRows},
    {"Sequence", sequenceRows},
    {"Composition", compositionRows},
    {"PlayRoom", playRoomRows},
    {"System", systemRows},
    {"Tools", toolRows},
    {"Help", helpRows},
    {"Control", controlRows},
    {"Edit", editRows},
}};

}  // namespace

const std::array<FourCC, kHiddenUserFuncCount> kHiddenUserFuncs = {
    MakeCode("_DSD"), MakeCode("_DST"), MakeCode("YSXP"),
    MakeCode("XTMM"), MakeCode("XTRI"), MakeCode("XTSX")};

std::span<const UserFuncGroup> UserFuncGroups() { return kGroups; }

}  // namespace velto
