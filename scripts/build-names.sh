#!/usr/bin/env bash
# The folders a build is made from and into, looked at before anything is
# installed or built: a name that the build's own tools cannot take is
# refused in one line, naming the character and why, and nothing is made.
#   scripts/build-names.sh CHECKOUT BUILD [BUILD...]
# CHECKOUT is the checkout's absolute path; each BUILD is a build folder,
# relative to it or absolute.  Every other name a file system allows (a
# space, an apostrophe, a backquote, parentheses, &, !, *, a tab, a leading
# -, letters of any language) is taken: the Makefile hands names to its
# scripts through the environment and CMake quotes them in its commands.
set -euo pipefail
checkout=${1:?usage: scripts/build-names.sh CHECKOUT BUILD [BUILD...]}
shift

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
  case "$place" in
    /*) ;;
    *) place=$checkout/$place ;;
  esac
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
