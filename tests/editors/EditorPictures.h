#pragma once
// The bench of the windows that stand in frames of their own or in the
// Sound Frame: the Sound Frame's bench, and a window's area of the screen
// saved under the build's pictures for people to look at and compared with
// its reference in tests/editors/reference (VELTO_UPDATE_REFERENCES=1
// writes the reference instead).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/SoundFrameFixture.h"

namespace velto::test {

class EditorWindowTest : public SoundFrameTest {
 protected:
  static void ExpectEditorPicture(const std::string& name, const Rect& area) {
    ExpectPixelsMatchReference("editors", name, area, WindowPixels(area));
  }
};

}  // namespace velto::test
