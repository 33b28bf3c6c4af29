#!/usr/bin/env python3
"""Checks tools/test_selection.py on a small program built for real: objects
compiled with the sanitizers and function coverage as the test build
compiles them, some in a static library, linked by lld with a link map.

The program is no GoogleTest program, but it answers --gtest_list_tests
like one, from the file tests.txt beside it, so tests can come and go
without touching the code. Each test's hits are the entry addresses (from
`nm`) of the functions the table below says it runs.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "test_selection.py")
COMPILE = ["clang++", "-std=c++20", "-O1", "-g1", "-fsanitize=address,undefined",
           "-fsanitize-coverage=func,inline-bool-flag,pc-table",
           "-ffunction-sections", "-fdata-sections", "-c"]
LINK = ["clang++", "-fuse-ld=lld", "-no-pie", "-fsanitize=address,undefined"]

SOURCES = {
    "shared.h": """\
#pragma once
inline int twice(int x) { return x * 2; }
""",
    "lib/a.cpp": """\
#include "../shared.h"
extern const int kTable[4];
int seed(int);
static int computed = seed(1);
int readTable(unsigned i) { return kTable[i & 3u]; }
const char* greeting() { return "hello"; }
const char* farewell() { return "goodbye"; }
int plain(int x) { return x + 1; }
int initialised() { return computed; }
""",
    "lib/b.cpp": """\
#include "../shared.h"
extern const int kTable[4] = {1, 2, 3, 4};
int seed(int x) { return x * 3; }
int twiceUser(int x) { return twice(x) + 1; }
float half(float x) { return x * 0.5f; }
float quarter(float x) { return x * 0.25f + 3.0f; }
__attribute__((used, section("velto_marks"))) static const int kMark = 7;
extern "C" const int __start_velto_marks[];
int firstMark() { return __start_velto_marks[0]; }
""",
    "tests/main.cpp": """\
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
int readTable(unsigned); const char* greeting(); const char* farewell();
int plain(int); int initialised(); int twiceUser(int); float half(float); float quarter(float);
extern "C" void __sanitizer_cov_bool_flag_init(bool*, bool*) {}
extern "C" void __sanitizer_cov_pcs_init(const uintptr_t*, const uintptr_t*) {}
int testTable() { return readTable(1); }
int testGreeting() { return greeting()[0]; }
int testFarewell() { return farewell()[0]; }
int testPlain() { return plain(2); }
int testTwice() { return twiceUser(3); }
int testExtra() { return initialised(); }
float testHalf() { return half(1.0f); }
float testQuarter() { return quarter(1.0f); }
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--gtest_list_tests") == 0) {
    std::ifstream names(std::string(argv[0]) + ".txt");
    std::puts("Lib.");
    for (std::string name; std::getline(names, name);) std::printf("  %s\\n", name.c_str());
    return 0;
  }
  return testTable() + testGreeting() + testFarewell() + testPlain() + testTwice() + testExtra() +
         static_cast<int>(testHalf() + testQuarter());
}
""",
}

# What each test runs: the functions whose flags its block of hits lists.
REACHES = {
    "Table": ["_Z9testTablev", "_Z9readTablej"],
    "Greeting": ["_Z12testGreetingv", "_Z8greetingv"],
    "Farewell": ["_Z12testFarewellv", "_Z8farewellv"],
    "Plain": ["_Z9testPlainv", "_Z5plaini"],
    "Twice": ["_Z9testTwicev", "_Z9twiceUseri"],
    "Extra": ["_Z9testExtrav", "_Z11initialisedv"],
    "Half": ["_Z8testHalfv", "_Z4halff"],
    "Quarter": ["_Z11testQuarterv", "_Z7quarterf"],
}
FIRST_TESTS = ["Table", "Greeting", "Farewell", "Plain", "Twice", "Half", "Quarter"]
# Run before any test: main and the static initialisers (seed among them).
EVERYONE = ["main", "_GLOBAL__sub_I_a.cpp", "_Z4seedi"]


class Program:
    """The fixture's sources, build folder and state in one temporary folder."""

    def __init__(self, root):
        self.root = root
        self.build = os.path.join(root, "build")
        self.program = os.path.join(self.build, "tests", "prog")
        self.state = os.path.join(root, "state", "prog.state")
        self.absolute = False

    def write_sources(self):
        for name, text in SOURCES.items():
            self.write(name, text)
        self.list_tests(FIRST_TESTS)

    def write(self, name, text):
        path = os.path.join(self.root, "src", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(text)

    def edit(self, name, old, new):
        text = self.read(name)
        assert old in text, (name, old)
        self.write(name, text.replace(old, new, 1))

    def list_tests(self, names):
        os.makedirs(os.path.dirname(self.program), exist_ok=True)
        with open(self.program + ".txt", "w", encoding="utf-8") as stream:
            stream.write("".join(n + "\n" for n in names))

    def build_all(self):
        library = sorted("lib/" + n for n in os.listdir(os.path.join(self.root, "src", "lib")) if n.endswith(".cpp"))
        objects = {src: src[:-4] + ".o" for src in library + ["tests/main.cpp"]}
        for obj in objects.values():
            os.makedirs(os.path.join(self.build, os.path.dirname(obj)), exist_ok=True)
        # Relative paths: the file names the sanitizers' checks carry stay the
        # same in every copy of the folder (unless a case asks for absolute).
        sources = os.path.join(self.root if self.absolute else "..", "src")
        compilers = [subprocess.Popen(COMPILE + [os.path.join(sources, src), "-o", obj], cwd=self.build)
                     for src, obj in objects.items() if self.stale(src, obj)]
        assert all(c.wait() == 0 for c in compilers)
        archive = os.path.join(self.build, "lib", "liblib.a")
        if os.path.exists(archive):
            os.unlink(archive)
        subprocess.run(["ar", "rcs", "lib/liblib.a"] + [objects[src] for src in library], cwd=self.build, check=True)
        subprocess.run(LINK + ["tests/main.o", "lib/liblib.a", "-o", "tests/prog", "-Wl,-Map=tests/prog.map"],
                       cwd=self.build, check=True)

    def stale(self, source, obj):
        """Whether the object must be compiled again (as a build would know
        it), remembering its sources for the next time."""
        text = "".join(self.read(name) for name in (source, "shared.h"))
        key = os.path.join(self.build, obj + ".sources")
        if os.path.exists(key) and self.read_file(key) == text and os.path.exists(os.path.join(self.build, obj)):
            return False
        with open(key, "w", encoding="utf-8") as stream:
            stream.write(text)
        return True

    def read(self, name):
        return self.read_file(os.path.join(self.root, "src", name))

    @staticmethod
    def read_file(path):
        with open(path, encoding="utf-8") as stream:
            return stream.read()

    def addresses(self):
        listing = subprocess.run(["nm", "--defined-only", self.program], capture_output=True, text=True,
                                 check=True).stdout
        found = {}
        for line in listing.splitlines():
            parts = line.split()
            if len(parts) == 3:
                found[parts[2]] = parts[0].lstrip("0")
        return found

    def hits(self, reaches):
        """A folder with the hits a run of the tests given would leave: two
        files, as two forked children would write them."""
        folder = tempfile.mkdtemp(dir=self.root, prefix="hits-")
        address = self.addresses()
        tests = sorted(reaches)
        for part, names in enumerate((tests[::2], tests[1::2])):
            lines = ["velto-coverage 1", "everyone"] + [address[f] for f in EVERYONE]
            for test in names:
                lines += ["test Lib." + test] + [address[f] for f in reaches[test]]
            with open(os.path.join(folder, "prog.%d.hits" % (100 + part)), "w", encoding="utf-8") as stream:
                stream.write("\n".join(lines) + "\n")
        return folder

    def tool(self, command, key="k1", *extra):
        done = subprocess.run([sys.executable, TOOL, command, "--program", self.program, "--state", self.state,
                               "--key", key, *extra], capture_output=True, text=True, check=False)
        assert done.returncode == 0, done.stderr
        return done.stdout.split(), done.stderr

    def record(self, reaches, key="k1"):
        return self.tool("record", key, "--hits", self.hits(reaches))

    def select(self, key="k1"):
        return self.tool("select", key)[0]


def tests(*names):
    return ["tests"] + ["Lib." + n for n in sorted(names)]


def replace(path, text):
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(text)


def edit(name, old, new):
    return lambda program: program.edit(name, old, new)


# Each case: what changes after the first run was recorded, and the answer.
CASES = [
    ("a function body changed: only its test",
     [edit("lib/a.cpp", "x + 1", "x + 5")], tests("Plain")),
    # The line numbers the overflow check of plain() reports move with the
    # comment, so its test runs; the functions with no check (the strings',
    # the table's) and the other file's keep their bytes.
    ("a comment line at the top of a file: the functions whose checks carry line numbers",
     [edit("lib/a.cpp", "#include", "// A comment.\n#include")], tests("Plain")),
    ("a string literal changed: the function using it, not its neighbour's",
     [edit("lib/a.cpp", '"hello"', '"hellp"')], tests("Greeting")),
    ("a constant table of one file read in another: the reader's test",
     [edit("lib/b.cpp", "{1, 2, 3, 4}", "{1, 2, 3, 5}")], tests("Table")),
    ("a static initialiser changed: every test",
     [edit("lib/a.cpp", "seed(1)", "seed(2)")], ["all"]),
    ("a header's inline function changed: its callers' tests",
     [edit("shared.h", "x * 2", "x * 3")], tests("Twice")),
    # The constants of a file share one merged pool: the one added moves the
    # other function's constants, which stay the same constants.
    ("a floating constant added in one function: not the other function using constants",
     [edit("lib/b.cpp", "x * 0.5f", "x * 0.5f + 1.5f")], tests("Half")),
    ("a function moved to a new file of the library: all, for the new object brings data",
     [edit("lib/a.cpp", "int plain(int x) { return x + 1; }", ""),
      lambda p: p.write("lib/c.cpp", "int plain(int x) { return x + 1; }\n")], ["all"]),
    ("a file of the library renamed: all, for an object the last run had is gone",
     [lambda p: os.rename(*(os.path.join(p.root, "src", "lib", n) for n in ("b.cpp", "b2.cpp")))], ["all"]),
    ("data only its section's start symbol reaches: all, for no relocation names it",
     [edit("lib/b.cpp", "kMark = 7", "kMark = 8")], ["all"]),
    ("local data that reaches itself: all, for where a walk enters a circle changes its digests",
     [edit("lib/b.cpp", "int seed", "__attribute__((used)) static const void* const kRing[] = {&kRing[1], &kRing[0]};\n"
                                    "int seed")], ["all"]),
    ("a new test: it runs",
     [lambda p: p.list_tests(FIRST_TESTS + ["Extra"])], tests("Extra")),
    ("a test the program no longer holds does not run, even if what it reached changed",
     [lambda p: p.list_tests([t for t in FIRST_TESTS if t != "Plain"]), edit("lib/a.cpp", "x + 1", "x + 5")],
     ["none"]),
    ("no change but a new build: nothing",
     [lambda p: shutil.rmtree(os.path.join(p.build, "lib"))], ["none"]),
    # As a build without the compiler cache names them, where the cache's
    # were relative: the checks' file names differ only by where the folder is.
    ("no change but a build from absolute paths: nothing",
     [lambda p: setattr(p, "absolute", True), lambda p: shutil.rmtree(os.path.join(p.build, "lib"))], ["none"]),
]


class TestSelection(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.baseline = tempfile.mkdtemp(prefix="test-selection-")
        program = Program(cls.baseline)
        program.write_sources()
        program.build_all()
        program.record({t: REACHES[t] for t in FIRST_TESTS})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.baseline)

    def fresh(self, source=None):
        """A copy of this test's own of the built and recorded program."""
        root = tempfile.mkdtemp(prefix="test-selection-")
        self.addCleanup(shutil.rmtree, root)
        shutil.rmtree(root)
        shutil.copytree(source.root if source else self.baseline, root, symlinks=True)
        return Program(root)

    def test_a_change_selects_the_tests_that_reached_it(self):
        for name, changes, expected in CASES:
            with self.subTest(name):
                program = self.fresh()
                for change in changes:
                    change(program)
                program.build_all()
                self.assertEqual(program.select(), expected)

    def test_unchanged_program_selects_nothing(self):
        self.assertEqual(self.fresh().select(), ["none"])

    def test_a_state_it_cannot_trust_selects_all(self):
        cases = [
            ("another key", lambda p: None, "k2"),
            ("no state", lambda p: os.unlink(p.state), "k1"),
            ("a broken state", lambda p: replace(p.state, "not a state"), "k1"),
            ("a truncated state", lambda p: os.truncate(p.state, os.path.getsize(p.state) // 2), "k1"),
            ("no link map", lambda p: os.unlink(p.program + ".map"), "k1"),
            ("a link map of garbage", lambda p: replace(p.program + ".map", "no map\n"), "k1"),
            ("a damaged library", lambda p: os.truncate(os.path.join(p.build, "lib", "liblib.a"), 200), "k1"),
            ("an object of garbage", lambda p: replace(os.path.join(p.build, "tests", "main.o"), "\x7fELF" * 40), "k1"),
        ]
        for name, spoil, key in cases:
            with self.subTest(name):
                program = self.fresh()
                spoil(program)
                answer, why = program.tool("select", key)
                self.assertEqual(answer, ["all"])
                self.assertIn("all tests:", why)

    def test_record_keeps_the_coverage_of_tests_that_did_not_run(self):
        program = self.fresh()
        # Plain ran again and reached farewell() instead of plain(); the
        # others did not run and keep what they reached before.
        program.record({"Plain": ["_Z9testPlainv", "_Z8farewellv"]})
        for name, change, expected in [
            ("what a kept test reached", edit("lib/a.cpp", '"goodbye"', '"goodbye!"'), tests("Farewell", "Plain")),
            ("what a replaced test no longer reaches", edit("lib/a.cpp", "x + 1", "x + 5"), ["none"]),
        ]:
            with self.subTest(name):
                changed = self.fresh(program)
                change(changed)
                changed.build_all()
                self.assertEqual(changed.select(), expected)

    def test_record_under_another_key_holds_only_the_tests_that_ran(self):
        program = self.fresh()
        program.record({"Plain": REACHES["Plain"]}, key="k2")
        self.assertEqual(program.select(key="k2"), tests(*(t for t in FIRST_TESTS if t != "Plain")))

    def test_record_drops_tests_the_program_no_longer_holds(self):
        program = self.fresh()
        program.list_tests([t for t in FIRST_TESTS if t != "Plain"])
        program.record({})
        program.list_tests(FIRST_TESTS)
        self.assertEqual(program.select(), tests("Plain"))

    def test_record_forgets_the_parses_of_objects_long_gone(self):
        program = self.fresh()
        cache = os.path.join(os.path.dirname(program.state), "selection-objects")
        def parses():
            return sorted(n for n in os.listdir(cache) if n.endswith(".parse"))

        in_use = parses()
        shutil.copy(os.path.join(cache, in_use[0]), os.path.join(cache, "0" * 40 + ".parse"))
        long_ago = time.time() - 60 * 86400
        for entry in os.listdir(cache):
            os.utime(os.path.join(cache, entry), (long_ago, long_ago))
        program.record({})
        self.assertEqual(parses(), in_use)

    def test_record_leaves_the_state_alone_when_the_hits_cannot_be_trusted(self):
        cases = [
            ("an address that is none", "velto-coverage 1\ntest Lib.Plain\nnot-hex\n"),
            ("another format", "velto-coverage 2\ntest Lib.Plain\n"),
            ("no hits at all", None),
        ]
        for name, text in cases:
            with self.subTest(name):
                program = self.fresh()
                with open(program.state, "rb") as stream:
                    before = stream.read()
                folder = tempfile.mkdtemp(dir=program.root)
                if text is not None:
                    replace(os.path.join(folder, "prog.7.hits"), text)
                _, why = program.tool("record", "k1", "--hits", folder)
                self.assertIn("recorded nothing", why)
                with open(program.state, "rb") as stream:
                    self.assertEqual(stream.read(), before)

if __name__ == "__main__":
    unittest.main()
