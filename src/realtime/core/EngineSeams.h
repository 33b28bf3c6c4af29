#pragma once
// The engine's calls into the GUI above it: the error report asks for the
// modifier keys and the help, and a sysex transmission watches for Escape.
// Each starts as a harmless stand-in (no key held, no documents); the
// program's wiring (src/app) installs the real functions, and tests set
// fakes and put the stand-ins back with ResetEngineSeams().
namespace velto {

// GUI services the error report needs.
struct RealTimeGuiSeams {
  bool (*modifierKeyHeld)();
  void (*showDocs)(const char* anchor);
  bool (*escapePressed)();   // polled while waiting for a sysex transmission
};

struct EngineSeams {
  RealTimeGuiSeams gui;
};

// The seams as now installed: read them, and tests may set single members.
EngineSeams& TheEngineSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallEngineSeams(const EngineSeams& seams);
// Puts the stand-ins back.
void ResetEngineSeams();

}  // namespace velto
