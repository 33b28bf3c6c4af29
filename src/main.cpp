#include "kernel/StartUp.h"
#include "shell/ProgramHooks.h"

int main(int argc, char** argv) {
  velto::InstallProgramHooks();
  return velto::WinMain(argc, argv);
}
