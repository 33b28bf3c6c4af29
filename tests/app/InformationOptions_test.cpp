// "--help" and "--version" answer on the standard output and end with 0
// before anything of the program starts; other command lines start it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InformationOptions.h"

namespace velto {
namespace {

// Feeds made-up command lines to AnswerInformationOptions and checks its three outcomes: 0 with
// text on the standard output, 2 with text on the standard error, and an empty optional that lets
// the program start. Answer points argv into the strings of its by-value parameter, which live
// until it returns, and captures the standard output around the call. The unknown option test
// builds argv itself because it captures the standard error instead.
std::optional<int> Answer(std::vector<std::string> arguments, std::string& printed) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  const std::optional<int> answered = AnswerInformationOptions(int(argv.size()), argv.data());
  printed = ::testing::internal::GetCapturedStdout();
  return answered;
}

TEST(InformationOptions, HelpAndVersionPrintAndEndWithZero) {
  struct Case {
    std::vector<std::string> arguments;
    const char* printed;
  };
  const Case cases[] = {
      {{"velto", "--help"}, "Usage: velto [PROJECT]"},
      {{"velto", "-h"}, "Usage: velto [PROJECT]"},
      {{"velto", "--version"}, "Velto "},
      {{"velto", "Song.Vlt", "--version"}, "Velto "},
  };
  for (const Case& c : cases) {
    std::string printed;
    EXPECT_EQ(Answer(c.arguments, printed), 0) << c.arguments.back();
    // A search with rfind from position 0 can match only at index 0, so this tests a prefix:
    // "Velto " must open the output, and whatever follows it is free.
    EXPECT_EQ(printed.rfind(c.printed, 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\n');
  }
}

TEST(InformationOptions, AnUnknownOptionPrintsTheUsageToTheErrorsAndEndsWithTwo) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"velto", "--bogus"}, {"velto", "-x", "Song.Vlt"}, {"velto", "Song.Vlt", "--help=me"}}) {
    // The listed arguments are const, while argv needs writable char pointers, hence the copy.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const std::optional<int> answered = AnswerInformationOptions(int(argv.size()), argv.data());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answered, 2) << arguments[1];
    EXPECT_NE(printed.find("unknown option '"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Usage: velto [PROJECT]"), std::string::npos) << printed;
  }
}

TEST(InformationOptions, OtherCommandLinesStartTheProgram) {
  // After "--" even "--help" no longer counts as an option, and a lone "-" is none either.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"velto"}, {"velto", "Song.Vlt"}, {"velto", "--", "--help"}, {"velto", "-"}}) {
    std::string printed;
    EXPECT_EQ(Answer(arguments, printed), std::nullopt) << arguments.back();
    EXPECT_TRUE(printed.empty());
  }
}

}  // namespace
}  // namespace velto
