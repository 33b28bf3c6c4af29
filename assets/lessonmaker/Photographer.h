#pragma once
// Runs the program (SDL's dummy drivers, the program folder and user folders
// the maker set up) with a small song, takes the pictures of its main screen,
// the control panel and the Song Composer, finds the places the lessons point
// at, hands them to `write` while the program still runs, and quits.
#include <filesystem>
#include <functional>
#include <string>

#include "Lesson.h"

namespace lessonmaker {

// The empty string when everything went well, else what failed.
std::string PhotographAndWrite(const std::filesystem::path& song, const std::function<void(const Studio&)>& write);

}  // namespace lessonmaker
