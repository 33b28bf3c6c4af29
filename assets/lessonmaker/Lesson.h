#pragma once
// A lesson put together from its script, the pictures of the running program,
// the places found in it and the spoken lines; written into "@AF\Lessons\"
// with the program's own writers.
#include <map>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Script.h"

namespace lessonmaker {

// A spoken line: its sound file in the lesson folder ("" without sound) and
// how long it lasts.
struct Spoken {
  std::string sound;
  int milliseconds = 0;
};

// What the program showed: the pictures by name and the places on its screen.
struct Studio {
  std::map<std::string, View> views;
  std::map<std::string, Rect> places;
};

// The file names of a say line's caption and sound.
std::string CaptionName(int say);
std::string SoundName(int say);

// Writes the pictures, the captions and "<name>.Lsn"; throws with the
// script's line for a picture or place the program did not show.
void WriteLesson(const std::string& name, const std::vector<ScriptLine>& lines, const std::vector<Spoken>& spoken,
                 const Studio& studio);

}  // namespace lessonmaker
