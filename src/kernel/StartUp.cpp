#include "kernel/StartUp.h"

namespace velto {

int WinMain(int /*argc*/, char** /*argv*/) { return 0; }

}  // namespace velto
