#pragma once
#include <optional>

namespace velto {

// Answers "--help" and "--version" before anything of the program starts:
// the text goes to the standard output and the exit status is 0. An option
// it does not know (before "--") puts its name and the usage on the standard
// error, status 2. Nothing for any other command line, which starts the
// program.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

}  // namespace velto
