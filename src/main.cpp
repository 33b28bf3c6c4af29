#include "kernel/StartUp.h"
#include "app/ProgramSeams.h"

int main(int argc, char** argv) {
  velto::InstallProgramSeams();
  return velto::WinMain(argc, argv);
}
