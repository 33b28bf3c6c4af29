#pragma once
// A fixture of one sequence in an object memory of its own, belonging to no
// project: enough for the editors' geometry and lane cases.
#include <gtest/gtest.h>

#include "kernel/memory/ObjectMemory.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Sequence.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

class LoneSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory_.Assign(1 << 20);
    ASSERT_TRUE(TheObjectMemory().Init(memory_.data(), memory_.data() + memory_.size(), kBlockAlignment, false));
    ASSERT_TRUE(RegisterObjectTypes());
    sequence_ = NewSequence(nullptr, nullptr);
    ASSERT_NE(sequence_, nullptr);
  }
  void TearDown() override { TheObjectMemory().Reset(); }

  Sequence* sequence_ = nullptr;

 private:
  ZeroedBytes memory_;
};

}  // namespace velto::test
