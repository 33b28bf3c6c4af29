#pragma once

namespace velto {

// Connects the kernel's start-up and shut-down to the libraries built on it
// (regions, screen canvases, colours, the modules and the program's run) and
// installs every module's hooks. Called once before WinMain.
void InstallProgramHooks();

}  // namespace velto
