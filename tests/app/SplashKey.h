#pragma once
// The key a whole-program test's user presses to end the splash screen at
// once, as a user who does not want to wait its seconds would. XView.h sets
// it where the X server's test extension is there; without it the splash's
// time passes.
namespace velto::test {

using SplashKeyPress = void (*)();
inline SplashKeyPress& SplashEndingKey() {
  static SplashKeyPress press = nullptr;
  return press;
}

}  // namespace velto::test
