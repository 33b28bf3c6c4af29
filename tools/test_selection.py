#!/usr/bin/env python3
"""Chooses which tests of a changed test program must run again.

A run of a test program under VELTO_COVERAGE_DIR leaves hits files: for each
test, the entry addresses of the functions it executed. `record` turns them
into the input sections (object, section name) of the program's link map and
keeps them in a state file beside the objects' hashes. `select`, after the
program was rebuilt, compares its objects with the state's, works out which
sections changed and names the tests that reached one of them.

Whenever it cannot tell safely, `select` answers `all`: a test run for nothing
costs time, a test skipped wrongly hides a fault.
"""

import argparse
import bisect
import hashlib
import json
import mmap
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

STATE_FORMAT = "velto-test-selection 1"
PARSE_FORMAT = 4
HITS_HEADER = "velto-coverage 1"
CACHE_DAYS = 30


class CannotTell(Exception):
    """A change or a file this tool cannot judge safely: every test runs."""


def say(message):
    print("test_selection: " + message, file=sys.stderr)


# --- ar archives --------------------------------------------------------------

def archive_members(data):
    """Yields (name, contents) for each member of a System V / GNU `ar`
    archive (contents: a view into `data`)."""
    if data[:8] != b"!<arch>\n":
        raise CannotTell("not an ar archive (thin archives are not read)")
    long_names = b""
    pos = 8
    while pos + 60 <= len(data):
        header = data[pos:pos + 60]
        if header[58:60] != b"`\n":
            raise CannotTell("damaged ar member header")
        name = header[0:16].decode("latin-1").rstrip()
        size = int(header[48:58].decode("latin-1").strip() or "-1")
        start = pos + 60
        if size < 0 or start + size > len(data):
            raise CannotTell("ar member beyond the archive's end")
        body = memoryview(data)[start:start + size]
        pos = start + size + (size & 1)
        if name in ("/", "/SYM64/"):
            continue
        if name == "//":
            long_names = bytes(body)
            continue
        yield member_name(name, long_names), body


def member_name(name, long_names):
    """The member's file name: GNU keeps long ones in the `//` member."""
    if name.startswith("/") and name[1:].isdigit():
        offset = int(name[1:])
        if offset >= len(long_names):
            raise CannotTell("ar long name beyond its table")
        end = long_names.find(b"/\n", offset)
        return long_names[offset:end if end >= 0 else len(long_names)].decode("latin-1")
    return name[:-1] if name.endswith("/") else name


# --- ELF relocatable objects --------------------------------------------------

SHT_SYMTAB, SHT_RELA, SHT_NOBITS, SHT_REL, SHT_GROUP, SHT_SYMTAB_SHNDX = 2, 4, 8, 9, 17, 18
SHT_INIT_ARRAY, SHT_FINI_ARRAY, SHT_PREINIT_ARRAY = 14, 15, 16
SHF_ALLOC, SHF_EXECINSTR, SHF_MERGE, SHF_STRINGS = 0x2, 0x4, 0x10, 0x20
SHN_UNDEF, SHN_LORESERVE, SHN_XINDEX = 0, 0xFF00, 0xFFFF
STB_GLOBAL, STB_WEAK = 1, 2
# x86-64 relocation types whose place is relative to the next instruction.
PC_RELATIVE = {2, 4, 9, 13, 15, 24, 26, 41, 42}
R_X86_64_PLT32 = 4

SECTION = struct.Struct("<IIQQQQIIQQ")
SYMBOL = struct.Struct("<IBBHQQ")
RELA = struct.Struct("<QQq")
REL = struct.Struct("<QQ")

IGNORED_PREFIXES = (".debug", ".eh_frame", "__sancov_", ".note", ".group", ".llvm_addrsig")
INIT_PREFIXES = (".init_array", ".fini_array", ".preinit_array", ".ctors", ".dtors")
EXCEPT_TABLE = ".gcc_except_table"
# The sanitizers name a source file by the path the compiler was given:
# absolute in a build without the compiler cache (and another clone's in an
# object the cache shares), relative with it. Counted from the project's
# first src/ or tests/ folder, the same file is the same string.
SOURCE_PATH = re.compile(rb"(?:/|(?:\.\./)+)(?:[^\0]*?/)??((?:src|tests)/[^\0]*\.(?:h|hh|hpp|c|cc|cpp|cxx|inc))")


def bounded(data, offset, size, what):
    if offset < 0 or size < 0 or offset + size > len(data):
        raise CannotTell(what + " lies beyond the object's end")
    return data[offset:offset + size]


class Elf:
    """The sections, symbols and relocations of one ELF64 little-endian object."""

    def __init__(self, data):
        if data[:4] != b"\x7fELF" or len(data) < 64 or data[4] != 2 or data[5] != 1:
            raise CannotTell("not an ELF64 little-endian object")
        # The relocation types read below are x86-64's, of relocatable objects.
        if struct.unpack_from("<HH", data, 0x10) != (1, 62):
            raise CannotTell("not an x86-64 relocatable object")
        self.data = data
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shnum, shstrndx = struct.unpack_from("<HH", data, 0x3C)
        self.headers = self.read_headers(shoff, shnum, shstrndx)
        self.names = [self.string(self.shstrtab, h[0]) for h in self.headers]
        self.symbols = self.read_symbols()
        self.symbol_names = {}

    def read_headers(self, shoff, shnum, shstrndx):
        first = SECTION.unpack(bounded(self.data, shoff, SECTION.size, "section table"))
        # Past 65279 sections the real count and string table index live in
        # section 0 (the unity objects have that many).
        count = shnum if shnum else first[5]
        table = bounded(self.data, shoff, count * SECTION.size, "section table")
        headers = [h for h in SECTION.iter_unpack(table)]
        index = first[6] if shstrndx == SHN_XINDEX else shstrndx
        if index >= count:
            raise CannotTell("section name table index out of range")
        self.shstrtab = self.contents(headers[index])
        return headers

    def contents(self, header):
        if header[1] == SHT_NOBITS:
            return b""
        return bounded(self.data, header[4], header[5], "section contents")

    @staticmethod
    def string(table, offset):
        if offset >= len(table):
            raise CannotTell("name beyond its string table")
        end = table.find(b"\0", offset)
        return table[offset:end if end >= 0 else len(table)].decode("utf-8", "replace")

    def read_symbols(self):
        """[(name offset, bind, section index, value)] of the one symbol
        table; names are read when asked for (most are never needed)."""
        tables = [i for i, h in enumerate(self.headers) if h[1] == SHT_SYMTAB]
        if len(tables) != 1:
            raise CannotTell("an object without exactly one symbol table")
        header = self.headers[tables[0]]
        if header[6] >= len(self.headers):
            raise CannotTell("symbol name table index out of range")
        self.strtab = self.contents(self.headers[header[6]])
        extended = self.extended_indices(tables[0])
        table = self.contents(header)
        symbols = [(name, info >> 4, shndx, value)
                   for name, info, _, shndx, value, _ in SYMBOL.iter_unpack(table[:len(table) // 24 * 24])]
        for number, symbol in enumerate(symbols):
            if symbol[2] == SHN_XINDEX:
                if number >= len(extended):
                    raise CannotTell("extended section index missing")
                symbols[number] = symbol[:2] + (extended[number],) + symbol[3:]
        return symbols

    def symbol_name(self, number):
        name = self.symbol_names.get(number)
        if name is None:
            name = self.symbol_names[number] = self.string(self.strtab, self.symbols[number][0])
        return name

    def is_global(self, number):
        symbol = self.symbols[number]
        return symbol[1] in (STB_GLOBAL, STB_WEAK) and symbol[0] != 0

    def extended_indices(self, symtab_index):
        for header in self.headers:
            if header[1] == SHT_SYMTAB_SHNDX and header[6] == symtab_index:
                raw = self.contents(header)
                return struct.unpack("<%dI" % (len(raw) // 4), raw[:len(raw) // 4 * 4])
        return ()

    def relocations(self, wanted):
        """{section index: [(offset, type, symbol, addend)] in offset order}
        for the sections `wanted` says count."""
        result = {}
        for header in self.headers:
            if header[1] not in (SHT_RELA, SHT_REL) or header[7] >= len(self.headers) or not wanted[header[7]]:
                continue
            raw = self.contents(header)
            if header[1] == SHT_RELA:
                entries = [(o, i & 0xFFFFFFFF, i >> 32, a) for o, i, a in RELA.iter_unpack(raw[:len(raw) // 24 * 24])]
            else:
                entries = [(o, i & 0xFFFFFFFF, i >> 32, 0) for o, i in REL.iter_unpack(raw[:len(raw) // 16 * 16])]
            if entries and max(e[2] for e in entries) >= len(self.symbols):
                raise CannotTell("relocation names a symbol beyond the table")
            result.setdefault(header[7], []).extend(entries)
        for entries in result.values():
            entries.sort()
        return result


def section_kind(name, header):
    """text, data, init, merge, or None for what never counts as a change."""
    flags = header[2]
    if not flags & SHF_ALLOC or header[1] in (SHT_GROUP, SHT_RELA, SHT_REL):
        return None
    if name.startswith(IGNORED_PREFIXES):
        return None
    if header[1] in (SHT_INIT_ARRAY, SHT_FINI_ARRAY, SHT_PREINIT_ARRAY) or name.startswith(INIT_PREFIXES):
        return "init"
    if flags & SHF_EXECINSTR:
        return "text"
    if flags & SHF_MERGE:
        return "merge"
    return "data"


def owner_name(name):
    """The section a section's digest and references count for: a function's
    exception table belongs to the function."""
    if name.startswith(EXCEPT_TABLE):
        return ".text" + name[len(EXCEPT_TABLE):]
    return name


GLOBAL, PLACE, DATA, PIECE = range(4)


class Digester:
    """Digests of one object's sections, with local data folded in by content."""

    def __init__(self, elf):
        self.elf = elf
        self.kinds = [section_kind(n, h) for n, h in zip(elf.names, elf.headers)]
        self.relocs = elf.relocations(self.kinds)
        self.done = {}
        self.busy = set()
        self.targets = {}
        # Data that reaches itself through other local data: the digests on
        # its circle depend on where the walk entered it.
        self.circular = False
        # Who names what, for data whose change reaches its users by name.
        self.global_refs = {}
        self.local_refs = {}

    def digest(self, index):
        if index in self.done:
            return self.done[index]
        self.busy.add(index)
        header = self.elf.headers[index]
        executable = bool(header[2] & SHF_EXECINSTR)
        content, size = self.elf.contents(header), header[5]
        if not executable and content.endswith(b"\0"):
            # AddressSanitizer keeps a source file's name as data of its own.
            named = source_path(content[:-1]) + b"\0"
            if named != content:
                content, size = named, len(named)
        h = hashlib.blake2b(digest_size=16)
        h.update(struct.pack("<IQQ", header[1], header[2], size))
        h.update(content)
        relocs = self.relocs.get(index, ())
        h.update(repr([self.relocation(r, executable) for r in relocs]).encode())
        # A call names a function, never data: only other references can
        # reach data by name.
        self.note_references(owner_name(self.elf.names[index]), {r[2] for r in relocs if r[1] != R_X86_64_PLT32})
        self.busy.discard(index)
        self.done[index] = h.hexdigest()
        return self.done[index]

    def relocation(self, relocation, executable):
        """(offset, type, target, addend) as the digest counts it."""
        offset, rtype, symbol, addend = relocation
        target = self.targets.get(symbol)
        if target is None:
            target = self.targets[symbol] = self.classify(symbol)
        how, what, value = target
        if how == GLOBAL:
            return offset, rtype, what, addend
        if how == PLACE:
            return offset, rtype, what, value + addend
        if how == DATA:
            if what in self.busy:
                self.circular = True
                return offset, rtype, self.elf.names[what], value + addend
            return offset, rtype, self.digest(what), value + addend
        place = value + addend + (4 if executable and rtype in PC_RELATIVE else 0)
        return offset, rtype, self.piece(what, place)

    def classify(self, symbol):
        """How a symbol counts as a target: a global by its name; a place in
        code (or in what never counts) by the section's name; local data by
        its content; a merged section by the piece reached."""
        _, _, shndx, value = self.elf.symbols[symbol]
        if self.elf.is_global(symbol):
            return GLOBAL, self.elf.symbol_name(symbol), 0
        if shndx == SHN_UNDEF or shndx >= SHN_LORESERVE or shndx >= len(self.elf.headers):
            return PLACE, (self.elf.symbol_name(symbol), shndx), value
        kind = self.kinds[shndx]
        if kind == "data":
            return DATA, shndx, value
        if kind == "merge":
            return PIECE, shndx, value
        return PLACE, self.elf.names[shndx], value

    def note_references(self, source, symbols):
        for symbol in symbols:
            how, what, _ = self.targets[symbol]
            if how == GLOBAL:
                self.global_refs.setdefault(what, set()).add(source)
            elif how == DATA:
                self.local_refs.setdefault(self.elf.names[what], set()).add(source)

    def piece(self, index, place):
        """The string or constant a reference into a merged section reaches,
        and the offset inside it: its neighbours moving changes nothing."""
        header = self.elf.headers[index]
        data = self.elf.contents(header)
        if not 0 <= place < len(data):
            return (self.elf.names[index], "outside", place)
        if header[2] & SHF_STRINGS:
            start = data.rfind(b"\0", 0, place) + 1
            end = data.find(b"\0", place)
            return (source_path(data[start:end if end >= 0 else len(data)]), place - start)
        size = max(header[9], 1)
        start = place - place % size
        return (data[start:start + size], place - start)


def source_path(text):
    match = SOURCE_PATH.fullmatch(text)
    return match.group(1) if match else text


def parse_object(data):
    """What selection needs of one object, small enough to cache:
    sections {name: [kind, digest]}, the global symbols each data section
    defines, and who references global symbols and local data sections."""
    elf = Elf(bytes(data))
    digester = Digester(elf)
    parts = {}
    for index, kind in enumerate(digester.kinds):
        if kind is not None:
            name = owner_name(elf.names[index])
            entry = parts.setdefault(name, ["text" if name != elf.names[index] else kind, []])
            entry[1].append(digester.digest(index))
    sections = {}
    for name, (kind, digests) in parts.items():
        combined = digests[0] if len(digests) == 1 else hashlib.blake2b(
            "".join(sorted(digests)).encode(), digest_size=16).hexdigest()
        sections[name] = [kind, combined]
    return {
        "sections": sections,
        "circular": digester.circular,
        "defines": defined_globals(elf, digester.kinds),
        "global_refs": {name: sorted(users) for name, users in digester.global_refs.items()},
        "local_refs": {name: sorted(users) for name, users in digester.local_refs.items()},
    }


def defined_globals(elf, kinds):
    defines = {}
    for number, (_, _, shndx, _) in enumerate(elf.symbols):
        if 0 < shndx < len(kinds) and kinds[shndx] == "data" and elf.is_global(number):
            defines.setdefault(elf.names[shndx], []).append(elf.symbol_name(number))
    return defines


# --- lld's link map -------------------------------------------------------------

# An input section's line: address, load address, size, alignment, then
# `object:(section)` indented eight places past the output sections' (the
# symbols, sixteen). The linker's own sections name `<internal>`.
MAP_INPUT = re.compile(rb"^ *([0-9a-f]+) +[0-9a-f]+ +([0-9a-f]+) +\d+ {9}([^ <\n][^\n]*):\(([^\n]*)\)$", re.M)


def read_link_map(text, path, build):
    """The objects of the build folder the link used, and the text input
    sections' addresses [(start, end, object, section)] in address order."""
    if not text[:200].lstrip().startswith(b"VMA"):
        raise CannotTell("%s is not a link map of lld's" % path)
    objects, code = {}, []
    for start, size, obj, section in MAP_INPUT.findall(text):
        if obj not in objects:
            objects[obj] = build_object(obj.decode("utf-8", "surrogateescape"), build)
        if objects[obj] and section.startswith(b".text"):
            begin = int(start, 16)
            code.append((begin, begin + int(size, 16), objects[obj], section.decode("utf-8", "replace")))
    code.sort()
    return {o for o in objects.values() if o}, code


def build_object(obj, build):
    """The object's path in the build folder, or None for the system's."""
    if not os.path.isabs(obj):
        return obj
    relative = os.path.relpath(obj, build)
    return None if relative.startswith("..") else relative


HEX = re.compile(r"[0-9a-f]{1,16}")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
ARCHIVE_MEMBER = re.compile(r"^(.*\.a)\((.*)\)$")


def object_contents(build, objects):
    """{object: its bytes} for the map's objects; archives are read once each."""
    wanted, contents = {}, {}
    for obj in objects:
        match = ARCHIVE_MEMBER.match(obj)
        if match:
            wanted.setdefault(match.group(1), {})[match.group(2)] = obj
        else:
            contents[obj] = memoryview(mapped(os.path.join(build, obj)))
    for archive, members in wanted.items():
        seen = set()
        for name, body in archive_members(mapped(os.path.join(build, archive))):
            if name in members:
                if name in seen:
                    # Two members of one name: the map cannot say which one
                    # a section came from.
                    raise CannotTell("%s holds %s twice" % (archive, name))
                seen.add(name)
                contents[members[name]] = body
        if seen != set(members):
            raise CannotTell("%s lacks members the link used" % archive)
    return contents


def mapped(path):
    """The file's bytes, mapped rather than copied: the objects of a test
    program are a hundred megabytes, of which a selection parses few."""
    with open(path, "rb") as stream:
        if os.fstat(stream.fileno()).st_size == 0:
            return b""
        return mmap.mmap(stream.fileno(), 0, access=mmap.ACCESS_READ)


def content_hash(*parts):
    digest = hashlib.blake2b(digest_size=20)
    for part in parts:
        digest.update(part)
    return digest.hexdigest()


# --- the parse cache ------------------------------------------------------------

class ParseCache:
    """Object parses, and link maps read, kept by content hash and shared by
    every program's state: ./test selects and records for a program more
    than once on one build, and most objects stay the same across builds."""

    def __init__(self, folder):
        self.folder = folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def load(self, name):
        try:
            with open(self.path(name), "rb") as stream:
                value = json.loads(zlib.decompress(stream.read()))
        except (OSError, ValueError, zlib.error):
            return None
        return value if isinstance(value, dict) and value.get("format") == PARSE_FORMAT else None

    def store(self, name, value):
        write_atomically(self.path(name), zlib.compress(json.dumps(dict(value, format=PARSE_FORMAT)).encode(), 1))

    def parse(self, digest, data):
        """The object's parse, made and kept if there is none yet."""
        parse = self.load(digest + ".parse")
        if parse is None:
            parse = parse_object(data)
            self.store(digest + ".parse", parse)
        return parse

    def old_parse(self, digest):
        return self.load(digest + ".parse")

    def keep(self, digest, data):
        """Makes sure the next selection finds this object's parse, and
        marks it as in use."""
        if os.path.isfile(self.path(digest + ".parse")):
            os.utime(self.path(digest + ".parse"))
        else:
            self.parse(digest, data)

    def link_map(self, program):
        """The objects and text sections of the program's link map."""
        if not os.path.isfile(program.map):
            raise CannotTell("the program has no link map " + program.map)
        text = mapped(program.map)
        name = content_hash(text, program.build.encode()) + ".map"
        found = self.load(name)
        if found is None:
            objects, code = read_link_map(text, program.map, program.build)
            found = {"objects": sorted(objects), "code": code}
            self.store(name, found)
        return set(found["objects"]), [tuple(c) for c in found["code"]]

    def prune(self):
        """Forgets what no record used for a long time: the objects and maps
        of builds long gone. A state naming one of those selects all."""
        oldest = time.time() - CACHE_DAYS * 86400
        for entry in os.scandir(self.folder):
            if entry.name.endswith((".parse", ".map")) and entry.stat().st_mtime < oldest:
                os.unlink(entry.path)


def write_atomically(path, payload):
    folder = os.path.dirname(path) or "."
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".new-")
    try:
        with os.fdopen(handle, "wb") as stream:
            stream.write(payload)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


# --- the state ----------------------------------------------------------------
# Coverage is a bit set over a table of section ids ("object\tsection"),
# stored as hexadecimal integers: a test's set is one int, and whether it
# reached a changed section one `&`.

class State:
    def __init__(self, key):
        self.key = key
        self.objects = {}
        self.ids = []
        self.index = {}
        self.everyone = 0
        self.tests = {}

    def id_of(self, section):
        if section not in self.index:
            self.index[section] = len(self.ids)
            self.ids.append(section)
        return self.index[section]

    def mask(self, sections):
        """The bits of the sections the table holds (others were reached by no test)."""
        return bit_set(self.index[s] for s in sections if s in self.index)


    def to_bytes(self):
        body = {
            "format": STATE_FORMAT, "key": self.key, "objects": self.objects,
            "sections": self.ids, "everyone": format(self.everyone, "x"),
            "tests": {name: format(bits, "x") for name, bits in self.tests.items()},
        }
        return zlib.compress(json.dumps(body, separators=(",", ":")).encode(), 6)

    @classmethod
    def from_bytes(cls, payload):
        body = json.loads(zlib.decompress(payload))
        if not isinstance(body, dict) or body.get("format") != STATE_FORMAT:
            raise CannotTell("the state is of another format")
        state = cls(str(body["key"]))
        state.objects = {str(k): str(v) for k, v in dict(body["objects"]).items()}
        state.ids = [str(s) for s in body["sections"]]
        state.index = {s: i for i, s in enumerate(state.ids)}
        state.everyone = int(body["everyone"], 16)
        state.tests = {str(k): int(v, 16) for k, v in dict(body["tests"]).items()}
        return state


def load_state(path):
    """The state, or None (and why) when there is none this tool can use."""
    try:
        with open(path, "rb") as stream:
            return State.from_bytes(stream.read()), None
    except FileNotFoundError:
        return None, "no state yet"
    except (OSError, ValueError, TypeError, KeyError, AttributeError, zlib.error, CannotTell) as error:
        return None, "unreadable state (%s)" % error


def section_id(obj, section):
    return obj + "\t" + section


# --- the program ----------------------------------------------------------------

class Program:
    def __init__(self, path):
        self.path = os.path.abspath(path)
        self.name = os.path.basename(self.path)
        self.map = self.path + ".map"
        # The build folder holds build.ninja: tests/<program>'s grandparent.
        self.build = os.path.dirname(os.path.dirname(self.path))

    def listed_tests(self):
        """The tests the program holds now, as --gtest_filter names them."""
        env = dict(os.environ)
        env.pop("VELTO_COVERAGE_DIR", None)  # listing must not leave hits
        try:
            done = subprocess.run([self.path, "--gtest_list_tests"], env=env, capture_output=True,
                                  text=True, errors="replace", timeout=300, check=False)
        except (OSError, subprocess.SubprocessError) as error:
            raise CannotTell("cannot list the tests (%s)" % error) from error
        if done.returncode != 0:
            raise CannotTell("listing the tests ended with status %d" % done.returncode)
        return parse_test_list(done.stdout)


def parse_test_list(text):
    tests, suite = set(), None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line.startswith("  "):
            if suite is not None:
                tests.add(suite + line.split()[0])
        elif line.rstrip().endswith(".") or "#" in line:
            word = line.split()[0]
            suite = word if word.endswith(".") else None
        else:
            suite = None
    return tests


# --- what changed -----------------------------------------------------------------

class Comparison:
    """The text sections that changed between the state's objects and now."""

    def __init__(self, state, now, cache, contents):
        self.state, self.now, self.cache, self.contents = state, now, cache, contents
        self.changed_text = set()
        self.changed_data = []

    def run(self):
        gone = sorted(set(self.state.objects) - set(self.now))
        if gone:
            raise CannotTell("object gone from the link: " + gone[0])
        for obj in sorted(self.now):
            old = self.state.objects.get(obj)
            if old is None:
                self.new_object(obj)
            elif old != self.now[obj]:
                self.changed_object(obj, old)
        if self.changed_data:
            self.follow_global_data()
        touched = self.state.mask(section_id(*s) for s in self.changed_text)
        if touched & self.state.everyone:
            raise CannotTell("a section every test runs changed")
        return touched

    def parse_now(self, obj):
        return self.cache.parse(self.now[obj], self.contents[obj])

    def new_object(self, obj):
        for name, (kind, _) in self.parse_now(obj)["sections"].items():
            if kind != "text":
                raise CannotTell("new object %s brings %s" % (obj, name))
            self.changed_text.add((obj, name))

    def changed_object(self, obj, old_hash):
        before = self.cache.old_parse(old_hash)
        if before is None:
            raise CannotTell("no parse kept of the old " + obj)
        after = self.parse_now(obj)
        if before["circular"] or after["circular"]:
            raise CannotTell("local data of %s reaches itself: its digests cannot tell" % obj)
        old_sections, new_sections = before["sections"], after["sections"]
        for name in sorted(set(old_sections) | set(new_sections)):
            old, new = old_sections.get(name), new_sections.get(name)
            if old != new:
                self.changed_section(obj, name, old, new, before, after)

    def changed_section(self, obj, name, old, new, before, after):
        kind = (new or old)[0]
        if old is not None and new is not None and old[0] != new[0]:
            raise CannotTell("%s %s changed kind" % (obj, name))
        if kind == "init":
            raise CannotTell("static initialisation changed in %s (%s)" % (obj, name))
        if kind == "text":
            self.changed_text.add((obj, name))
        elif kind == "data":
            # A removed datum's users are found by the names it had.
            defines = sorted(set(after["defines"].get(name, ())) | set(before["defines"].get(name, ())))
            if defines:
                self.changed_data.append((obj, name, defines, new is not None))
            elif new is not None and name not in after["local_refs"] and reachable_by_name(name):
                raise CannotTell("%s %s changed and no relocation reaches it" % (obj, name))
            # Local data that something references is folded into that
            # something's digest, which changed with it; local data nothing
            # references (the sanitizers leave the source locations of
            # checks the optimiser removed) is reached by nothing.

    def follow_global_data(self):
        """Global data reaches its users by name, so their bytes do not
        change with it: every section naming a changed datum counts as
        changed, through data to the code that reads it."""
        parses = {obj: self.parse_now(obj) for obj in self.now}
        users = {}
        for obj, parse in parses.items():
            for symbol, sources in parse["global_refs"].items():
                users.setdefault(symbol, []).extend((obj, s) for s in sources)
        seen = set()
        work = list(self.changed_data)
        while work:
            obj, name, defines, present = work.pop()
            if (obj, name) in seen:
                continue
            seen.add((obj, name))
            reached = [(obj, s) for s in parses[obj]["local_refs"].get(name, ())]
            for symbol in defines:
                reached.extend(users.get(symbol, ()))
            if present and not reached and (defines or reachable_by_name(name)):
                raise CannotTell("%s %s changed and no relocation reaches it" % (obj, name))
            for user in reached:
                self.reach(user, parses, work)

    def reach(self, user, parses, work):
        obj, name = user
        kind = parses[obj]["sections"].get(name, ["text"])[0]
        if kind == "init":
            raise CannotTell("static initialisation reads changed data (%s %s)" % user)
        if kind == "text":
            self.changed_text.add(user)
        elif kind == "data":
            work.append((obj, name, parses[obj]["defines"].get(name, []), True))


def reachable_by_name(section):
    """Whether code can reach a section no relocation names: through the
    __start_/__stop_ symbols the linker makes for a section named like a C
    identifier."""
    return IDENTIFIER.fullmatch(section) is not None


def objects_now(program, cache):
    objects, text = cache.link_map(program)
    contents = object_contents(program.build, objects)
    hashes = {obj: content_hash(data) for obj, data in contents.items()}
    return hashes, contents, text


def cache_for(state_path):
    return ParseCache(os.path.join(os.path.dirname(os.path.abspath(state_path)), "selection-objects"))


# --- the two commands ---------------------------------------------------------------

def select(args):
    state, why = load_state(args.state)
    if state is None:
        return "all", why
    if state.key != args.key:
        return "all", "the inputs' key changed"
    program, cache = Program(args.program), cache_for(args.state)
    now, contents, _ = objects_now(program, cache)
    comparison = Comparison(state, now, cache, contents)
    touched = comparison.run()
    report_changes(comparison.changed_text)
    listed = program.listed_tests()
    chosen = {t for t, bits in state.tests.items() if bits & touched and t in listed}
    chosen |= listed - set(state.tests)
    return ("tests", sorted(chosen)) if chosen else ("none", None)


def report_changes(changed):
    shown = sorted(changed)
    say("%d text section(s) changed%s" % (len(shown), ":" if shown else ""))
    for obj, name in shown[:40]:
        say("  %s %s" % (obj, name))
    if len(shown) > 40:
        say("  ...")


def read_hits(folder, program_name):
    """{test: set of addresses} and the addresses run outside any test, as
    the files spell them (hexadecimal)."""
    tests, everyone = {}, set()
    prefix = program_name + "."
    files = [e for e in sorted(os.listdir(folder)) if e.startswith(prefix) and e.endswith(".hits")]
    if not files:
        # A run of the program always leaves one: coverage was not recorded.
        raise CannotTell("no hits of %s in %s" % (program_name, folder))
    for entry in files:
        read_hits_file(os.path.join(folder, entry), tests, everyone)
    return tests, everyone


def read_hits_file(path, tests, everyone):
    with open(path, encoding="utf-8") as stream:
        lines = stream.read().split("\n")
    if lines[0] != HITS_HEADER:
        raise CannotTell("%s is not a hits file" % path)
    current = everyone
    for line in lines[1:]:
        if line == "everyone":
            current = everyone
        elif line.startswith("test "):
            current = tests.setdefault(line[5:], set())
        elif line:
            current.add(line)


class AddressMap:
    """Which text input section holds an address, as the state's section
    number. Every test lists many of the same functions: each address is
    looked up once."""

    def __init__(self, text, state):
        self.starts = [t[0] for t in text]
        self.text = text
        self.state = state
        self.known = {}
        self.unplaced = 0

    def bits(self, addresses):
        numbers = []
        for address in addresses:
            number = self.known.get(address, -1)
            if number == -1:
                number = self.known[address] = self.look_up(address)
            if number is not None:
                numbers.append(number)
        return bit_set(numbers)

    def look_up(self, spelled):
        if not HEX.fullmatch(spelled):
            raise CannotTell("a hits file names %r, no address" % spelled[:60])
        address = int(spelled, 16)
        at = bisect.bisect_right(self.starts, address) - 1
        if at < 0 or address >= self.text[at][1]:
            self.unplaced += 1
            return None
        return self.state.id_of(section_id(self.text[at][2], owner_name(self.text[at][3])))


def record(args):
    program, cache = Program(args.program), cache_for(args.state)
    hits, everyone = read_hits(args.hits, program.name)
    state, _ = load_state(args.state)
    if state is None or state.key != args.key:
        state = State(args.key)
    now, contents, text = objects_now(program, cache)
    for obj in now:
        cache.keep(now[obj], contents[obj])
    cache.prune()
    places = AddressMap(text, state)
    state.objects = now
    state.everyone |= places.bits(everyone)
    for test, addresses in hits.items():
        state.tests[test] = places.bits(addresses)
    listed = program.listed_tests()
    state.tests = {t: bits for t, bits in state.tests.items() if t in listed}
    if places.unplaced:
        say("%d address(es) outside the build's text sections" % places.unplaced)
    write_atomically(args.state, state.to_bytes())
    say("recorded %d test(s) from the hits, %d held" % (len(hits), len(state.tests)))


def bit_set(numbers):
    """An int with the bits numbered set, built in one pass (or-ing bits one
    by one into a growing int would copy it each time)."""
    numbers = list(numbers)
    if not numbers:
        return 0
    bits = bytearray(max(numbers) // 8 + 1)
    for number in numbers:
        bits[number >> 3] |= 1 << (number & 7)
    return int.from_bytes(bits, "little")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    for name in ("select", "record"):
        command = commands.add_parser(name)
        command.add_argument("--program", required=True)
        command.add_argument("--state", required=True)
        command.add_argument("--key", required=True)
        if name == "record":
            command.add_argument("--hits", required=True)
    args = parser.parse_args(argv)
    # Local data folded into its users' digests nests as deep as the data's
    # own links (a chain of static nodes): deeper than Python's default.
    sys.setrecursionlimit(max(sys.getrecursionlimit(), 20000))
    if args.command == "select":
        return run_select(args)
    return run_record(args)


def describe(error):
    return str(error) if isinstance(error, CannotTell) else "%s: %s" % (type(error).__name__, error)


def run_select(args):
    try:
        answer, detail = select(args)
    except Exception as error:  # pylint: disable=broad-except
        # Whatever stops the selection, running every test is never wrong.
        answer, detail = "all", describe(error)
    if answer == "all":
        say("all tests: " + str(detail))
        print("all")
    elif answer == "none":
        print("none")
    else:
        print("tests")
        for test in detail:
            print(test)
    return 0


def run_record(args):
    try:
        record(args)
    except Exception as error:  # pylint: disable=broad-except
        # The old state stays: what it holds is older, never wrong in the
        # direction of running too few tests.
        say("recorded nothing: " + describe(error))
    return 0


if __name__ == "__main__":
    sys.exit(main())
