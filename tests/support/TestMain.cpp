// The main function of every test program: GoogleTest with each test in
// folders of its own.
#include <gtest/gtest.h>

#include <memory>

#include "support/IsolatedFolders.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest owns its listeners and deletes them at the end.
  ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<velto::test::IsolatedFolders>().release());
  return RUN_ALL_TESTS();
}
