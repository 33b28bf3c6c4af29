#!/usr/bin/env python3
"""Counts the switches on the index a pop-up menu returned.

A switch counts when its expression calls a pop-up (ChooseFromList...,
PopUpMenu...) or names a variable assigned from one in the 12 lines before
it. A menu written as a table of MenuRow (controls/menus/MenuRows.h) has none.

Usage: count_menu_switches.py [source folder, default src]
"""
import pathlib
import re
import sys

POP_UP = re.compile(r'\b(ChooseFromList\w*|PopUpMenu\w*)\s*\(')


def switches_on_a_choice(lines):
    for i, line in enumerate(lines):
        found = re.search(r'\bswitch\s*\((.*)', line)
        if not found:
            continue
        if POP_UP.search(found.group(1)):
            yield i
            continue
        variable = re.match(r'\s*(\w+)\s*\)', found.group(1))
        before = '\n'.join(lines[max(0, i - 12):i])
        if variable and re.search(r'\b' + variable.group(1) + r'\s*=[^=;]*' + POP_UP.pattern, before, re.S):
            yield i


def main():
    hits = []
    for path in sorted(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else 'src').rglob('*.cpp')):
        lines = path.read_text(errors='replace').splitlines()
        hits += [f'{path}:{i + 1}' for i in switches_on_a_choice(lines)]
    for hit in hits:
        print(hit)
    print(len(hits), 'switches on a pop-up menu index')


if __name__ == '__main__':
    main()
