#pragma once
// The fixture of the whole-program tests whose user's hand reaches the
// program through the X server: the virtual server started and the hand on
// it before the test's body, or the test skipped with the reason.
#include <gtest/gtest.h>

#include <memory>

#include "ProgramOnX11.h"
// Last: the X headers it brings define names the program uses.
#include "XView.h"

namespace velto::test {

class HandOnX11 : public ProgramOnX11 {
 protected:
  void SetUp() override {
    ProgramOnX11::SetUp();
    if (HasFatalFailure()) return;
#if VELTO_HAVE_XTEST
    if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
    hand_ = std::make_unique<XView>(server_->Display());
    ASSERT_TRUE(hand_->Open());
#else
    GTEST_SKIP() << "built without the X11 client library and its test extension";
#endif
  }
  void TearDown() override {
#if VELTO_HAVE_XTEST
    hand_.reset();  // the hand lets go of the server before it stops
#endif
    ProgramOnX11::TearDown();
  }

#if VELTO_HAVE_XTEST
  const XView& TheHand() const { return *hand_; }

 private:
  std::unique_ptr<XView> hand_;
#endif
};

}  // namespace velto::test
