#!/usr/bin/env bash
# The folders a build is made from and into, looked at before anything is
# installed or built: a name that the build's own tools cannot take is
# refused in one line, naming the character and why, and nothing is made.
#   scripts/build-names.sh CHECKOUT BUILD [BUILD...]
#   scripts/build-names.sh --ninja CHECKOUT BUILD
# CHECKOUT is the checkout's absolute path; each BUILD is a build folder,
# relative to it or absolute.  With --ninja it prints "-G Ninja" where
# Ninja can follow the build's header dependencies, and nothing where
# CMake's default, make, is to build instead: Ninja reads the compiler's
# lists of a source's headers (its depfiles) only in names of letters,
# digits, spaces, bytes past ASCII and +,/_:.~(){}%=@[]!- and takes
# a path that holds another (an apostrophe, &, *, ?, ^, a backquote) for
# a file that is never there, so that every build would build everything
# again; make follows them.  A path with a tab, which make cannot build
# in, is left to Ninja.  Every other name a file system allows (a
# space, an apostrophe, a backquote, parentheses, &, !, *, a tab, a leading
# -, letters of any language) is taken: the Makefile hands names to its
# scripts through the environment and CMake quotes them in its commands.
set -euo pipefail
ninja=
if [ "${1:-}" = --ninja ]; then
  ninja=yes
  shift
fi
checkout=${1:?usage: scripts/build-names.sh [--ninja] CHECKOUT BUILD [BUILD...]}
shift

# `place` made absolute, from the checkout.
absolute() {
  case "$1" in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$checkout" "$1" ;;
  esac
}

if [ -n "$ninja" ]; then
  for place in "$checkout" "$@"; do
    place=$(absolute "$place")
    [[ $place == *$'\t'* ]] && continue
    [ -z "$(printf '%s' "$place" | LC_ALL=C tr -d 'A-Za-z0-9+,/_:.~(){}%=@\133\135! \200-\377-')" ] || exit 0
  done
  echo -G Ninja
  exit 0
fi

# The character of `name` that the tools cannot take, and why, or nothing.
refused_in() {
  local name=$1
  case "$name" in
    *$'\n'*) echo "a newline: Ninja's files are made of lines" ;;
    *$'\r'*) echo "a carriage return: Ninja's files are made of lines" ;;
    *'"'*) echo "a double quote (\"): CMake's compile checks fail on it" ;;
    *'$'*) echo "a dollar sign (\$): CMake and Ninja read it as the start of a variable" ;;
    *';'*) echo "a semicolon (;): CMake reads it as the end of a list's item" ;;
    *'\'*) echo "a backslash (\\): CMake reads it as an escape" ;;
    *'#'*) echo "a hash (#): CMake drops the compile definitions that hold it" ;;
    *':'*) echo "a colon (:): it ends a folder in the programs' library path (RUNPATH)" ;;
    *','*) echo "a comma (,): the linker's options are cut at it" ;;
    *'|'*) echo "a vertical bar (|): CMake's check for threads fails on it" ;;
    *'<'* | *'>'*) echo "an angle bracket (< or >): CMake takes none in the names of the files a build step makes" ;;
  esac
}

# A name as one line: its newlines and carriage returns written \n and \r.
one_line() {
  local name=${1//$'\n'/\\n}
  printf '%s' "${name//$'\r'/\\r}"
}

for place in "$checkout" "$@"; do
  [ -n "$place" ] || continue
  place=$(absolute "$place")
  why=$(refused_in "$place")
  [ -n "$why" ] || continue
  if [ "$place" = "$checkout" ]; then
    what="the checkout's folder" to="clone or move the checkout to a folder"
  else
    what="the build folder" to="name a build folder"
  fi
  printf '%s %s cannot be built in: its path holds %s; %s whose path holds none of " $ ; \\ # : , | < > nor a newline\n' \
    "$what" "$(one_line "$place")" "$why" "$to" >&2
  exit 2
done
