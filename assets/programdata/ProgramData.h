#pragma once
// What the program folder holds besides the skin and the texts, made at
// build time with the program's own writers. "@AF\" is the program folder
// (VELTO_HOME) while the maker runs; each part throws when it fails.

namespace programdata {

// "@AF\Data\Startup.Fky": the FastKeys a new user starts with.
void MakeStartUpFastKeys();

// "@AF\Projects\Startup.Vlt": the song the first session opens.
void MakeDemoSong();

}  // namespace programdata
