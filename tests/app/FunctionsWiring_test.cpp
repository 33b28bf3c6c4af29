// The Sequence menu's functions are wired into the program: the FUNC module
// is registered and every command of the menu this program builds has its
// action, so the Structure Frame's Sequence menu reaches it.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionFrame.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

class FunctionsWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramSeams(); }
  void TearDown() override {
    ResetProgramSeams();
    ResetEditSession();
    ResetUserFuncActions();
  }
};

TEST_F(FunctionsWiringTest, TheModuleIsRegisteredAndEveryCommandHasItsAction) {
  bool registered = false;
  for (const Module& module : Modules()) {
    registered = registered || (module.code == MakeCode("FUNC") && module.init == InitSequenceFunctionsModule);
  }
  EXPECT_TRUE(registered);
  EXPECT_EQ(InitSequenceFunctionsModule(kPhaseCold), Outcome::Done);
  EXPECT_EQ(InitSequenceFunctionsModule(kPhaseHot), Outcome::Done);
  for (const char* code : {"SQNM", "SQLN", "SQCR", "SQQN", "SQQT", "SQUQ", "SQFQ", "SQPS", "SQRO", "SQIT", "SQDT",
                           "SQCT", "SQCP", "SQTR", "SQV1", "SQVL", "SQV2", "SQOV", "SQL*", "SQKS", "SQKR", "SQSB",
                           "SQLL", "SQQL", "SQNF", "SQDD", "SQRP", "SQTH", "SQM!", "SQMI", "SQGL", "SQSX", "SQMG",
                           "SQEX"}) {
    FourCC value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(code[i]);
    EXPECT_NE(UserFuncActionOf(value), nullptr) << code;
    EXPECT_NE(UserFuncName(value), nullptr) << code << " has a row of the Sequence menu";
  }
}

}  // namespace
}  // namespace velto
