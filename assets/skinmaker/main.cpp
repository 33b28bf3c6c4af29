// Makes the program's default skin and the texts of its program folder:
//   velto_skinmaker <program folder> <font folder> <text folder>
// Everything is drawn here by code; the fonts are rasterised from the
// DejaVu fonts and converted with the program's own font converter.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>

#include "Output.h"
#include "kernel/FileBuffers.h"
#include "kernel/Path.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: velto_skinmaker <program folder> <font folder> <text folder>\n";
    return 2;
  }
  try {
    namespace fs = std::filesystem;
    const fs::path program = fs::absolute(argv[1]);
    const fs::path skin = program / "Skins" / skinmaker::kSkinFolderName;
    fs::remove_all(skin);  // a fresh folder: nothing is asked about or left over
    fs::create_directories(skin);
    skinmaker::SetProgramFolder(program);
    ::setenv("VELTO_HOME", program.c_str(), 1);
    std::strcpy(velto::GrafXFolder, "Skins\\Default");
    velto::InitFileBuffers();

    const std::string fonts = argv[2];
    skinmaker::MakeFonts(fonts);
    skinmaker::MakeMouseForms();
    skinmaker::MakeIcons();
    skinmaker::MakeKnobs();
    skinmaker::MakeTextures();
    skinmaker::MakeLayouts();
    skinmaker::MakeSkinPictures();
    skinmaker::MakeInterfaceSettings();
    skinmaker::MakeMainPictures(fonts);
    skinmaker::MakeTemplates(fonts);
    skinmaker::MakeSplashAndPreview(fonts);
    skinmaker::MakeProgramTexts(argv[3]);
  } catch (const std::exception& e) {
    std::cerr << "velto_skinmaker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
