/*
 * Writes the skin maker's results: bitmaps go to "@GF\" paths, texts go below a host folder held
 * in one process-wide variable. SetProgramFolder has to run before WriteProgramText, because until
 * then the folder is empty and relative paths land in the working directory. A failed write or a
 * canvas that cannot be created ends in std::runtime_error.
 */
#include "Output.h"

#include <fstream>
#include <stdexcept>

#include "gui/skin/BmpFile.h"

namespace skinmaker {
namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

const std::filesystem::path& ProgramFolder() { return Folder(); }
void SetProgramFolder(const std::filesystem::path& folder) { Folder() = folder; }

void SaveSkinBitmap(const velto::Canvas& canvas, const std::string& name) {
  const std::string path = "@GF\\" + name + ".Bmp";
  if (velto::Failed(velto::SaveBitmapFile(canvas, 0, 0, -1, -1, path.c_str()))) {
    throw std::runtime_error("cannot write " + name + ".Bmp");
  }
}

std::unique_ptr<velto::Canvas> NewCanvas(std::int32_t height, std::int32_t width, velto::ColourWord fill) {
  auto canvas = velto::Canvas::Create(velto::PixelType::Rgb32, height, width);
  if (!canvas) throw std::runtime_error("no canvas of that size");
  canvas->FillAll(fill);
  return canvas;
}

std::string ColourText(velto::ColourWord c) {
  return std::to_string(velto::RedOf(c)) + "," + std::to_string(velto::GreenOf(c)) + "," +
         std::to_string(velto::BlueOf(c));
}

void WriteProgramText(const std::string& relativePath, const std::string& text) {
  const std::filesystem::path path = ProgramFolder() / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // Expects bare "\n" line ends: a text that already holds "\r\n" would come out as "\r\r\n".
    // The binary stream below keeps the platform from adding a second CR.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace skinmaker
