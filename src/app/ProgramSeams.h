#pragma once

namespace velto {

// The one place where the libraries are wired together: connects the
// kernel's start-up and shut-down to the libraries built on it, registers the
// modules, and installs every seam family from what the libraries offer.
// Called once before WinMain (and by the whole-program tests).
void InstallProgramSeams();

// Puts every seam family and the module table back on their stand-ins.
void ResetProgramSeams();

}  // namespace velto
