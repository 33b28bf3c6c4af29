#!/usr/bin/env bash
# Makes the lessons again into a throw-away program folder and compares every
# file with the ones the build made: a picture that caught a running clock or
# a playing song would differ, and the program folder would change from build
# to build.
#   check_lessons_made_twice.sh <lesson maker> <program folder> <script.txt>
set -uo pipefail
maker=$1 program=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program folder's data without copying it: the maker copies what it
# needs from here into its own work folder.
mkdir -p "$work/program/Lessons"
for entry in "$program"/*; do
  [[ -d $entry && $(basename "$entry") != Lessons ]] && ln -s "$entry" "$work/program/"
done
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$maker" "$work/program" "$script" "$work/make" \
  || { echo "the lesson maker failed"; exit 1; }
if ! diff -r "$program/Lessons" "$work/program/Lessons"; then
  echo "two makes of the same lessons differ"
  exit 1
fi
echo "the lessons made again are the same"
