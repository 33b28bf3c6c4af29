#pragma once
// Part files of another sequencer (versions 4711 and 4712): their parts and
// events become a new song composition "Tallo" of the current project.

namespace velto {

// Reads the open shared file; the composition becomes current. Faults
// unwind (load/save layer); what was read stays.
void ReadPartFile();

}  // namespace velto
