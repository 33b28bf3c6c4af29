#!/usr/bin/env python3
"""Fails when a sub-folder of a library includes a sub-folder above it.

Each library with sub-folders lists them in its README.md on one line,
lowest first:

    Layers, lowest first: streams, mp3, audio, midi, top, projects

("top" stands for the files in the library's own folder.) A file may include
its own folder and the folders below it. The includes upward that are still
owed are named one per line in tests/layer_debts.txt; a new one fails, and so
does a named one that has gone (so that the list only shrinks).

Usage: check_layers.py [source root] [--write-debts]
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
LAYERS = re.compile(r'^Layers, lowest first:\s*([^.]+)\.', re.MULTILINE)


def folder_of(path_in_library):
    parts = path_in_library.split('/')
    return parts[0] if len(parts) > 1 else 'top'


def library_layers(library_dir):
    readme = os.path.join(library_dir, 'README.md')
    if not os.path.exists(readme):
        return None
    with open(readme, encoding='utf-8') as text:
        found = LAYERS.search(text.read())
    if not found:
        return None
    return [name.strip() for name in found.group(1).split(',')]


def upward_includes(root, library, layers):
    """Yields (file, included, problem) for every include that breaks the order."""
    library_dir = os.path.join(root, 'src', library)
    rank = {name: index for index, name in enumerate(layers)}
    for folder, _, files in os.walk(library_dir):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            own = folder_of(os.path.relpath(path, library_dir))
            if own not in rank:
                yield (os.path.relpath(path, root), '', f"folder '{own}' is not in the README's layers")
                continue
            with open(path, encoding='utf-8', errors='replace') as source:
                for line in source:
                    match = INCLUDE.match(line)
                    if not match or not match.group(1).startswith(library + '/'):
                        continue
                    included = match.group(1)
                    target = folder_of(included[len(library) + 1:])
                    if target not in rank:
                        yield (os.path.relpath(path, root), included, f"folder '{target}' is not in the README's layers")
                    elif rank[target] > rank[own]:
                        yield (os.path.relpath(path, root), included, 'upward')


def main(arguments):
    root = next((a for a in arguments if not a.startswith('--')), os.path.join(os.path.dirname(__file__), '..'))
    write = '--write-debts' in arguments
    debts_path = os.path.join(root, 'tests', 'layer_debts.txt')
    found = []
    for library in sorted(os.listdir(os.path.join(root, 'src'))):
        library_dir = os.path.join(root, 'src', library)
        if not os.path.isdir(library_dir):
            continue
        has_folders = any(os.path.isdir(os.path.join(library_dir, e)) for e in os.listdir(library_dir))
        layers = library_layers(library_dir)
        if has_folders and layers is None:
            print(f"src/{library}/README.md gives no 'Layers, lowest first:' line")
            return 1
        if layers:
            found += [f'{f} -> {i}' if p == 'upward' else f'{f} -> {i} ({p})'
                      for f, i, p in upward_includes(root, library, layers)]
    found = sorted(set(found))
    if write:
        with open(debts_path, 'w', encoding='utf-8') as debts:
            debts.write('# Includes upward inside a library, still to be moved (see check_layers.py).\n')
            debts.writelines(line + '\n' for line in found)
        print(f'layers: {len(found)} debts written')
        return 0
    with open(debts_path, encoding='utf-8') as debts:
        owed = {line.strip() for line in debts if line.strip() and not line.startswith('#')}
    new = [line for line in found if line not in owed]
    gone = sorted(owed - set(found))
    for line in new:
        print('new upward include: ' + line)
    for line in gone:
        print('paid, remove from tests/layer_debts.txt: ' + line)
    if new or gone:
        print('A sub-folder includes only itself and the folders below it (README.md "Layers, lowest first").')
        return 1
    print(f'layers: kept ({len(owed)} debts named)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
