#pragma once
// Where a test finds the clone's test sources and what the build made
// (pictures for people, the program folder, the default skin, the test
// plug-ins). The build tells the test-support library each folder relative
// to the build folder, never the clone's own path, so that compile commands
// are the same in every clone and the compiler cache shares its objects
// between clones; the path is made whole at run time from where the test
// program lies (<build folder>/tests/<program>).
//
// Every test program's precompiled header brings this in, and all test
// programs share that one header: so nothing here may depend on a macro a
// program defines for itself.

namespace velto::test {

enum class BuildTreeFolder { kTestSource, kTestPicture, kDefaultSkin, kApp, kTestPlugin };

// The folder made whole; the text lives as long as the program.
const char* BuildTreeFolderPath(BuildTreeFolder folder);

}  // namespace velto::test

#define VELTO_TEST_SOURCE_DIR ::velto::test::BuildTreeFolderPath(::velto::test::BuildTreeFolder::kTestSource)
#define VELTO_TEST_PICTURE_DIR ::velto::test::BuildTreeFolderPath(::velto::test::BuildTreeFolder::kTestPicture)
#define VELTO_DEFAULT_SKIN_DIR ::velto::test::BuildTreeFolderPath(::velto::test::BuildTreeFolder::kDefaultSkin)
#define VELTO_APP_DIR ::velto::test::BuildTreeFolderPath(::velto::test::BuildTreeFolder::kApp)
#define VELTO_TEST_PLUGIN_DIR ::velto::test::BuildTreeFolderPath(::velto::test::BuildTreeFolder::kTestPlugin)
