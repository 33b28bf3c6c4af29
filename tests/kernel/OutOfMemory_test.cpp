// Memory that runs out is a refusal the program can speak about, never an
// exception that ends it; a settings file cannot ask for less frame memory
// than the program allows.
#include <gtest/gtest.h>

#include <new>

#include "kernel/system/KernelSettings.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/memory/OsMemory.h"
#include "kernel/settings/Settings.h"

namespace velto {
namespace {

std::unique_ptr<std::uint8_t[]> NoMemoryLeft(std::size_t) { throw std::bad_alloc(); }

class FileBuffersWithoutMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseFileBuffers();
    SetFileBufferBlockSource(NoMemoryLeft);
  }
  void TearDown() override {
    SetFileBufferBlockSource(nullptr);
    ReleaseFileBuffers();
  }
};

TEST_F(FileBuffersWithoutMemory, AreRefusedWithoutAThrowAndComeBackWithMemory) {
  Outcome outcome = Outcome::Done;
  EXPECT_NO_THROW(outcome = InitFileBuffers());
  EXPECT_EQ(outcome, Outcome::Failed);
  EXPECT_EQ(TakeFileBuffer(), nullptr);

  SetFileBufferBlockSource(nullptr);
  EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  EXPECT_NE(TakeFileBuffer(), nullptr);
}

TEST(FrameSpaceSetting, OutOfRangeValuesAreClampedOnLoad) {
  const std::int32_t kept = FrameSpace;
  SettingsTable table;
  RegisterKernelSettings(table);
  const std::pair<const char*, std::int32_t> cases[] = {
      {"-1", 50}, {"0", 50}, {"-2147483648", 50}, {"300", 300}, {"99999", 1000}};
  for (const auto& [text, expected] : cases) {
    table.Apply("FrameSpace", text);
    EXPECT_EQ(FrameSpace, expected) << text;
  }
  FrameSpace = kept;
}

}  // namespace
}  // namespace velto
