#pragma once
// The hidden developer menu "System Funx" that Control+F10 and F12 open: the
// data check, the object memory's compaction tests and the hardware
// module's System Menu. It stays closed until the Info Desk's developer
// switch was thrown in this run.
namespace velto {

// Set on the Info Desk; nothing else opens the menu.
extern bool SystemFunxEnabled;

// The pop-up list "System Funx" and the chosen entry; nothing while the
// developer switch is off.
void ShowSystemFunx();

}  // namespace velto
