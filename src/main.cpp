#include "kernel/StartUp.h"
#include "shell/Modules.h"
#include "shell/RunProgram.h"

namespace {

bool InitModules() { return velto::InitAllModules() != 0; }

}  // namespace

int main(int argc, char** argv) {
  velto::StartUpHooks hooks;
  hooks.initAllModules = InitModules;
  hooks.runProgram = velto::RunProgram;
  velto::SetStartUpHooks(hooks);
  return velto::WinMain(argc, argv);
}
