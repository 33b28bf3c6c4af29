// Makes the program's skins (the default dark one and a light one) and the
// texts of its program folder:
//   velto_skinmaker <program folder> <font folder> <text folder>
// Everything is drawn here by code; the fonts are rasterised from the
// DejaVu fonts and converted with the program's own font converter.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <iostream>

#include "Output.h"
#include "Palette.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/Path.h"

namespace {

// Draws one skin into "Skins/<folder>" with the present palette; a fresh
// folder, so nothing is asked about or left over.
void MakeSkin(const std::filesystem::path& program, const std::string& fonts, const std::string& folder) {
  const std::filesystem::path skin = program / "Skins" / folder;
  std::filesystem::remove_all(skin);
  std::filesystem::create_directories(skin);
  skinmaker::kSkinFolderName = folder;
  std::strcpy(velto::GrafXFolder, ("Skins\\" + folder).c_str());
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
  skinmaker::MakePreview(fonts);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: velto_skinmaker <program folder> <font folder> <text folder>\n";
    return 2;
  }
  try {
    namespace fs = std::filesystem;
    const fs::path program = fs::absolute(argv[1]);
    skinmaker::SetProgramFolder(program);
    ::setenv("VELTO_HOME", program.c_str(), 1);
    if (velto::Failed(velto::InitFileBuffers())) throw std::runtime_error("no file buffers");
    const std::string fonts = argv[2];
    MakeSkin(program, fonts, "Default");
    skinmaker::MakeSplash(fonts);
    skinmaker::MakeProgramIcon();
    skinmaker::MakeProgramTexts(argv[3]);
    // The light skin from the same drawings, so there is a skin to switch to.
    skinmaker::colour::UseLightPalette();
    MakeSkin(program, fonts, "Light");
  } catch (const std::exception& e) {
    std::cerr << "velto_skinmaker: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
