// A shared library with none of the functions a program may look for in it:
// put in the place of a system library, it loads but is of no use.
extern "C" int velto_hollow_library_marker() { return 0; }
