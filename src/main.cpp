/*
 * Applies two heap settings, then either returns the exit code of an answered information option
 * or installs the seams and runs WinMain.
 */
#include "kernel/StartUp.h"
#include "app/InformationOptions.h"
#include "app/ProgramSeams.h"
#include "platform/system/VirtualMemory.h"

int main(int argc, char** argv) {
  velto::platform::KeepFreedBuffersForReuse();
  velto::platform::BackHeapWithLargePages();
  if (const auto answered = velto::AnswerInformationOptions(argc, argv)) return *answered;
  velto::InstallProgramSeams();
  return velto::WinMain(argc, argv);
}
