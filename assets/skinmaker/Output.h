#pragma once
// Where the skin maker writes: the skin folder is "@GF\", the program folder
// "@AF\" (VELTO_HOME is the program folder while the maker runs).
#include <filesystem>
#include <string>

#include "gui/canvas/Canvas.h"

namespace skinmaker {

// The skin folder being drawn, under "Skins".
inline std::string kSkinFolderName = "Default";

// The program folder on the host.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(const std::filesystem::path& folder);

// Writes the whole canvas as "@GF\<name>.Bmp"; throws when that fails.
void SaveSkinBitmap(const velto::Canvas& canvas, const std::string& name);
// A canvas of that size filled with the colour.
std::unique_ptr<velto::Canvas> NewCanvas(std::int32_t height, std::int32_t width, velto::ColourWord fill);
// Writes the text (lines ended by "\n") with CR LF line ends, relative to the
// program folder.
void WriteProgramText(const std::string& relativePath, const std::string& text);

// "r,g,b" as the skin's text files write a colour.
std::string ColourText(velto::ColourWord colour);

// The parts of the skin, each writing its files.
void MakeFonts(const std::string& fontFolder);
void MakeLayouts();
void MakeInterfaceSettings();
void MakeIcons();
void MakeMouseForms();
void MakeKnobs();
void MakeTextures();
void MakeSkinPictures();
void MakeMainPictures(const std::string& fontFolder);
void MakeTemplates(const std::string& fontFolder);
// The splash every skin shares, and the preview of the skin being drawn.
void MakeSplash(const std::string& fontFolder);
void MakePreview(const std::string& fontFolder);
// The program's icon in the program folder: "Velto.Bmp" for the window,
// "Velto.png" for the desktop's launchers.
void MakeProgramIcon();
class Painter;
// Writes the painting as an RGBA PNG file, its coverage as alpha, relative
// to the program folder.
void SaveProgramPng(const Painter& painting, const std::string& relativePath);
void MakeProgramTexts(const std::filesystem::path& textFolder);

}  // namespace skinmaker
