#pragma once
// What Frame and the run loop need of code built elsewhere: the controls
// library's Button (title-bar and row buttons), the help window and the
// documentation, the file dialog and the developer tools. Each need is a
// plain function pointer preset to a stand-in, so frames work alone (tests,
// and until the program's wiring in src/app installs the real ones).
// ResetFrameServiceSeams() puts the stand-ins back.
#include <cstdint>
#include <memory>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Frame;
class Iactor;

// The pixel size of the title-bar icons of a size class (the title font
// size): 8, 12 or 16.
constexpr std::int32_t TitleIconSide(std::int32_t sizeClass) {
  return sizeClass == 0 ? 8 : sizeClass == 1 ? 12 : 16;
}

struct FrameServiceSeams {
  // ---- buttons (the controls library)
  // A new, unopened Button.
  std::unique_ptr<Iactor> (*makeButton)();
  // Sets the button up as an icon button (behaviour TOGL) of the size class
  // showing the skin icon at `iconPath`, sending BUTN `code` to its parent.
  void (*setupIconButton)(Iactor& button, std::int32_t sizeClass, const char* iconPath, FourCC code);
  // Sets the button up as a text button (behaviour TOGL) in the font.
  void (*setupTextButton)(Iactor& button, std::int32_t fontSize, const char* text, FourCC code);

  // ---- help, documentation, files, settings
  void (*showHelp)(const char* topic);
  void (*showDocs)(const char* anchor);
  // The file dialog asking where to save a BMP file: false when cancelled.
  bool (*askSavePath)(const char* prompt, char (&path)[256]);

  // ---- the run loop's developer tools
  // The pop-up list at the mouse: the chosen row (separators count) or -1.
  std::int32_t (*chooseFromListAtMouse)(const char* const* texts, std::int32_t count);
  void (*chooseInterfaceSettings)();
  // The text window showing a list (the developer reports).
  void (*showTextWindow)(const char* title, const char* text);
};

// The seams as now installed: read them, and tests may set single members.
FrameServiceSeams& TheFrameServiceSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallFrameServiceSeams(const FrameServiceSeams& seams);
// Puts the stand-ins back.
void ResetFrameServiceSeams();

}  // namespace velto
