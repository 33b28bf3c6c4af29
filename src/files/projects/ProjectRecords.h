#pragma once
// The object records of the project file (compositions, parts, sequences,
// events, patches with their waves, programs), one writer and one reader per
// record. Readers build objects in the load/save layer's target project;
// an object whose record is cut off is freed while the load unwinds.
#include <cstdint>

namespace velto {

struct Composition;
struct Event;
struct Part;
struct Patch;
struct Program;
struct Project;
struct Sequence;
struct Wave;

// ---- References: 'O', kind letter, 16-bit index ----
inline constexpr std::uint32_t kRefMark = 'O';
std::uint32_t MakeObjectRef(const Composition* composition);
std::uint32_t MakeObjectRef(const Sequence* sequence);
// The object a stored reference names through the tables of this load, or
// null. A reference that names nothing asks "Try continue loading ?" and
// unwinds unless the answer is yes.
Composition* ResolveCompositionRef(std::uint32_t ref);
Sequence* ResolveSequenceRef(std::uint32_t ref);

// ---- Events and sequences ----
void WriteEventRecord(const Event& event);
// A new event, or null when only skipped (keep false) or its type is not stored.
Event* ReadEventRecord(bool keep);
// True for the types the file stores (composition switches only live while recording).
bool IsStoredEventType(int type);
void WriteSequenceRecord(const Sequence& sequence);
// Reads the fields and events into an existing record, leaving its links.
void ReadSequenceRecord(Sequence& sequence);

// ---- Parts and compositions ----
void WritePartRecord(const Part& part);
// Reads the stored fields; the sequence reference waits in the layer's table.
void ReadPartRecord(Part& part);
void WriteCompositionRecord(const Composition& composition);
// A new, unlinked composition of the target project.
Composition* ReadCompositionRecord();

// ---- Patches, waves and programs ----
// Before the first patch record of a file: every wave counts as not stored yet.
void ForgetStoredWaves(Project* project);
void WritePatchRecord(Patch& patch);
// Reads into the patch (its stored slot mapped to the patch's own), or skips
// a whole record when the patch is null.
void ReadPatchRecord(Patch* patch);
// The patch settings after the wave part (shared with the program file).
void WriteProgramRecord(const Program& program);
// The zone records a program stores: the product of its four counts, at most 128.
int ProgramZoneRecords(const Program& program);
// Lays the program out from its four counts and reads its zones.
void ReadProgramRecord(Program& program);

// ---- What a reader made and had not linked yet ----
// Each frees one (for PendingObject).
void FreeUnlinkedEvent(Event* event);
void FreeUnlinkedPart(Part* part);
void FreeUnlinkedSequence(Sequence* sequence);
void FreeUnlinkedComposition(Composition* composition);
// Patches and programs also leave the target project's slot they took.
void FreeUnlinkedPatch(Patch* patch);
void FreeUnlinkedProgram(Program* program);
void FreeUnlinkedWave(Wave* wave);

}  // namespace velto
