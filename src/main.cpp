#include "kernel/StartUp.h"

int main(int argc, char** argv) { return velto::WinMain(argc, argv); }
