#pragma once

namespace velto {

// The program's entry: runs the start-up, the program and the shut-down and
// returns the process exit code.
int WinMain(int argc, char** argv);

}  // namespace velto
