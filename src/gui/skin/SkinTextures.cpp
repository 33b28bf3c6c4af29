// The skin's textures: the required background texture behind all frames
// and up to sixteen optional textures that texture colours fill with.
#include "gui/canvas/Colour.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Owns the bitmaps whose canvases are handed to the colour code. The table has 64 places, but
// LoadTextures fills only the first 16.
struct TextureState {
  BitmapHandle background;
  std::array<BitmapHandle, kTextureTableSize> table;
};

TextureState& TheTextureState() {
  static TextureState state;
  return state;
}

// The bitmap when the file exists and reads; a missing file shows nothing.
BitmapHandle LoadTextureFile(const char* path, std::int32_t id, ColourWord* average) {
  FileObject file;
  file.SetName(path);
  if (!file.Exists()) return nullptr;
  BitmapHandle bitmap = LoadBitmapFile(file, id, average, -1);
  if (bitmap) bitmap->header.tag = kTextureTag;
  return bitmap;
}

// The bitmap's id is n + 1 because the background uses 0: texture 3 reads "@GF\Texture3.Bmp" with
// id 4.
void LoadNumberedTexture(std::int32_t n) {
  char path[kTextBufferSize];
  Format("@GF\\Texture%i.Bmp", path, n);
  ColourWord average = TextureAverage(n);
  BitmapHandle bitmap = LoadTextureFile(path, n + 1, &average);
  // A numbered texture is optional, so a missing file leaves its average colour as it was and is
  // not reported.
  if (!bitmap) return;
  SetTextureAverage(n, average);
  // The canvas is taken before the handle is moved into the table, after which `bitmap` must not
  // be used.
  SetTextureBitmap(n, BitmapCanvas(bitmap));
  TheTextureState().table[n] = std::move(bitmap);
}

}  // namespace

const Bitmap* TextureTableEntry(std::int32_t n) {
  if (n < 0 || n >= kTextureTableSize) return nullptr;
  return TheTextureState().table[n].get();
}

const Bitmap* BackGroundTexture() { return TheTextureState().background.get(); }

Outcome LoadTextures() {
  FreeTextures();
  constexpr const char* kBackgroundPath = "@GF\\BackGroundTexture.Bmp";
  TheTextureState().background = LoadTextureFile(kBackgroundPath, 0, nullptr);
  // A missing file and one that does not read both arrive here as null, and either one fails the
  // group before a numbered texture is tried.
  if (!TheTextureState().background) {
    NoteSkinFileFailure(kBackgroundPath);
    return Outcome::Failed;
  }
  SetBackgroundTexture(BitmapCanvas(TheTextureState().background));
  for (std::int32_t n = 0; n < kSkinTextureCount; ++n) LoadNumberedTexture(n);
  return Outcome::Done;
}

void FreeTextures() {
  // The colour code's pointer is withdrawn before the bitmap is freed, here and in the loop, so
  // that it is not left with the canvas of a freed bitmap.
  SetBackgroundTexture(nullptr);
  FreeBitmap(TheTextureState().background);
  for (std::int32_t n = 0; n < kTextureTableSize; ++n) {
    SetTextureBitmap(n, nullptr);
    FreeBitmap(TheTextureState().table[n]);
  }
}

}  // namespace velto
