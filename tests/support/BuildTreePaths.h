#pragma once
// Where a test finds the clone's test sources and what the build made
// (pictures for people, the program folder, the test plug-ins). The build
// passes each as a path relative to the build folder, so that a test's
// compile command is the same in every clone and the compiler cache shares
// its objects between clones; the path is made whole at run time from
// where the test program lies (<build folder>/tests/<program>).
// Every test program's precompiled header brings this in.

namespace velto::test {

// `relative` made whole from the build folder; the text lives as long as
// the program.
const char* BuildTreePath(const char* relative);

}  // namespace velto::test

#ifdef VELTO_TEST_SOURCE_FROM_BUILD
#define VELTO_TEST_SOURCE_DIR ::velto::test::BuildTreePath(VELTO_TEST_SOURCE_FROM_BUILD)
#endif
#ifdef VELTO_TEST_PICTURE_FROM_BUILD
#define VELTO_TEST_PICTURE_DIR ::velto::test::BuildTreePath(VELTO_TEST_PICTURE_FROM_BUILD)
#endif
#ifdef VELTO_DEFAULT_SKIN_FROM_BUILD
#define VELTO_DEFAULT_SKIN_DIR ::velto::test::BuildTreePath(VELTO_DEFAULT_SKIN_FROM_BUILD)
#endif
#ifdef VELTO_APP_FROM_BUILD
#define VELTO_APP_DIR ::velto::test::BuildTreePath(VELTO_APP_FROM_BUILD)
#endif
#ifdef VELTO_TEST_PLUGIN_FROM_BUILD
#define VELTO_TEST_PLUGIN_DIR ::velto::test::BuildTreePath(VELTO_TEST_PLUGIN_FROM_BUILD)
#endif
