// Makes the program folder's data that the program's own writers make:
//   velto_programdata <program folder>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <iostream>

#include "ProgramData.h"
#include "kernel/files/FileBuffers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velto_programdata <program folder>\n";
    return 2;
  }
  try {
    const std::filesystem::path program = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(program / "Data");
    std::filesystem::create_directories(program / "Projects");
    // A song left by an earlier build is made anew, not asked about.
    std::filesystem::remove(program / "Projects" / "Startup.Vlt");
    std::filesystem::remove(program / "Projects" / "Startup.Vltb");
    ::setenv("VELTO_HOME", program.c_str(), 1);
    if (velto::Failed(velto::InitFileBuffers())) throw std::runtime_error("no file buffers");
    programdata::MakeStartUpFastKeys();
    programdata::MakeDemoSong();
  } catch (const std::exception& e) {
    std::cerr << "velto_programdata: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
