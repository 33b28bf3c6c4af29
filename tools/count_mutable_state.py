#!/usr/bin/env python3
"""Counts mutable namespace-scope variables and mutable static locals.

A line-based reading of this code base's layout (namespace contents are not
indented, function bodies are): a namespace-scope line that defines a
variable without const or constexpr, and an indented `static` in a .cpp file
that is not const, constexpr or a member function. Each is listed with its
place, NS or SL first, then the two counts.

Usage: count_mutable_state.py FOLDER...   (e.g. src/editors src/arrange)
"""
import pathlib
import re
import sys

NOT_A_VARIABLE = re.compile(
    r'^(const\b|constexpr\b|inline constexpr\b|static constexpr\b|static const\b|using\b|struct\b|class\b|enum\b|'
    r'namespace\b|template\b|extern\b|typedef\b|friend\b|#|//|/\*|\*|}|\)|return\b|case\b|default\b|public:|'
    r'private:|protected:)')
DEFINITION = re.compile(r'^(static\s+|inline\s+|thread_local\s+)*[A-Za-z_][\w:<>,\s\*&\[\]]*?[\s\*&]'
                        r'([A-Za-z_]\w*)(\[[^\]]*\])*\s*(=[^;]*|\{[^;]*\})?;\s*(//.*)?$')
# `static const T* p` is a mutable pointer to const, and counts.
STATIC_LOCAL = re.compile(r'^\s+static\s+(?!constexpr\b|const\s+(?![\w:<>]+\s*\*\s*\w+\s*[=;])|inline\b|void\b|'
                          r'bool\s+\w+\()(.*)')


def namespace_scope(line):
    if not line or line[0] in ' \t' or NOT_A_VARIABLE.match(line):
        return False
    return bool(DEFINITION.match(line)) and '(' not in line.split('=')[0].replace('()', '') and 'operator' not in line


def static_local(line):
    found = STATIC_LOCAL.match(line)
    if not found:
        return False
    head = found.group(1).split('=')[0]
    if '(' in head and not head.rstrip().endswith(');'):
        return False  # a member function
    if re.search(r'\w+\s*\([^)]*\)\s*(const)?\s*;', head) and '=' not in found.group(1):
        return False
    return ';' in line or '=' in line or line.rstrip().endswith('{')


def main():
    tops, statics = [], []
    for root in sys.argv[1:]:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in ('.cpp', '.h'):
                continue
            for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
                if namespace_scope(line):
                    tops.append(f'NS {path}:{number}: {line.strip()}')
                elif path.suffix == '.cpp' and static_local(line):
                    statics.append(f'SL {path}:{number}: {line.strip()}')
    for place in tops + statics:
        print(place)
    print(len(tops), 'mutable namespace-scope variables;', len(statics), 'mutable static locals')


if __name__ == '__main__':
    main()
