#!/usr/bin/env bash
# The Makefile's demo root, on a disk of this machine as every data root
# must be (platform/files/root_file_system.h says why): ips-host and
# ips-data refuse a root on a share.  The Makefile asks before it builds,
# so that a root they would refuse costs no build.
#   scripts/local-root.sh where CHECKOUT LOCAL
#       the demo root when none is named: CHECKOUT/demo-root, or, when the
#       checkout is on a share, LOCAL/ips-demo-USER (a folder of the user's own)
#   scripts/local-root.sh check ROOT NAMED GOAL CHECKOUT LOCAL
#       before the build: ROOT on a share, a link, another user's, or served
#       by a host is refused in one line (exit 1; 3 served); NAMED is "yes"
#       when the user gave DEMO_ROOT, GOAL the make target to name
#   scripts/local-root.sh lay IPS_DATA ROOT
#       a fresh demo root: ROOT removed, made again, laid by IPS_DATA demo
#   scripts/local-root.sh remove ROOT
#       ROOT removed (make clean), unless it is not the user's or is served
set -euo pipefail

# The file system of statfs's magic (lowercase hex, no leading zeros) said
# in words when it is a share, as platform/files/root_file_system.cpp says
# it; nothing when it is a disk of this machine.  The same list as there:
# a unit test (files_root_file_system_test.cpp) holds the two together.
shared_file_system() {
  case "$1" in
    6969) echo 'an NFS share' ;;
    517b) echo 'an SMB (CIFS) share' ;;
    ff534d42) echo 'an SMB (CIFS) share' ;;
    fe534d42) echo 'an SMB (CIFS) share' ;;
    65735546) echo 'a FUSE file system' ;;
    1021997) echo 'a 9p share' ;;
    c36400) echo 'a Ceph file system' ;;
    5346414f) echo 'an AFS share' ;;
    6b414653) echo 'an AFS share' ;;
    73757245) echo 'a Coda share' ;;
    564c) echo 'a NetWare (NCP) share' ;;
    bd00bd0) echo 'a Lustre file system' ;;
    7461636f) echo 'an OCFS2 cluster file system' ;;
    1161970) echo 'a GFS2 cluster file system' ;;
    47504653) echo 'a GPFS (Storage Scale) file system' ;;
  esac
}

# Sets `place` to the nearest of PATH and the folders above it that is
# there (a root not made yet is made on that one's file system) and
# `shared` to its file system in words, "" on a disk of this machine.
# False when the file system cannot be told (a share whose server is gone),
# `why` saying why.
look_at() {
  place=$1
  local magic
  # Up past the names that are not there (ENOENT) only, as the programs go:
  # a name that cannot be looked at (ENOTCONN) cannot be told.
  until magic=$(LC_ALL=C stat -f -c %t "$place" 2>&1); do
    why=${magic##*: }
    case "$magic" in *"No such file or directory"*) ;; *) return 1 ;; esac
    [ "$place" != / ] && [ "$place" != . ] || return 1
    place=$(dirname "$place")
  done
  # f_type is a signed word on some machines: every magic is 32 bits.
  shared=$(shared_file_system "$(printf '%x' $((0x$magic & 0xffffffff)))")
}

# Where ROOT is on a share: "is on X" or "(not made yet) would be on X, that of PLACE".
on_share() {
  if [ "$place" = "$1" ]; then echo "is on $shared"; else echo "(not made yet) would be on $shared, that of $place"; fi
}

# False (one line said) when ROOT is there and is a link or another
# user's: not the user's to remove or to lay a demo in.
ours() {
  local root=$1 user
  user=$(id -un)
  if [ -L "$root" ]; then
    echo "$root is a link (to $(readlink "$root")), not a folder of $user's: remove it, or name another DEMO_ROOT" >&2
    return 1
  fi
  if [ -e "$root" ] && [ "$(stat -c %u "$root")" != "$(id -u)" ]; then
    echo "$root is $(stat -c %U "$root")'s, not $user's: remove it as that user, or name another DEMO_ROOT" >&2
    return 1
  fi
}

# False (one line said) when a host serves ROOT: it holds the lock of the
# root's lock file while it runs, and names itself on the file's first
# line ("1234 ips-host"; a second line names its stamps).  A lock file
# that is not a plain file (a FIFO) is not looked into: no host holds it,
# and flock would wait on it.
not_served() {
  local lock=$1/.ips-lock
  if [ -f "$lock" ] && ! flock -n "$lock" true; then
    echo "$1 is served by a host (pid $(head -n 1 "$lock" | cut -d' ' -f1)): stop it first" >&2
    return 1
  fi
}

case "${1:-}" in
  where)
    checkout=$2 local=$3
    if look_at "$checkout/demo-root" && [ -n "$shared" ]; then
      echo "$local/ips-demo-$(id -un)"
    else
      echo "$checkout/demo-root"
    fi
    ;;
  check)
    root=$2 named=$3 goal=$4 checkout=$5 local=$6
    if ! look_at "$root"; then
      echo "Cannot tell the file system of the demo root $root (statfs of $place: $why): make $goal DEMO_ROOT=DIR names another" >&2
      exit 1
    fi
    if [ -n "$shared" ]; then
      fs="The demo root $root $(on_share "$root")"
      suggested=$local/ips-demo-$(id -un)
      if [ "$named" = yes ] && look_at "$suggested" && [ -z "$shared" ]; then
        echo "$fs, where no data root may be: make $goal DEMO_ROOT=$suggested works (a disk of this machine)" >&2
      else
        echo "$fs, where no data root may be: make $goal DEMO_ROOT=DIR works, DIR a folder on a disk of this machine" >&2
      fi
      exit 1
    fi
    ours "$root" || exit 1
    not_served "$root" || exit 3
    if [ "$named" != yes ] && [ "$root" != "$checkout/demo-root" ]; then
      look_at "$checkout" || true
      echo "The checkout is on ${shared:-a share}, where no data root may be: the demo root is $root, on a disk of this machine (DEMO_ROOT=DIR names another)"
    fi
    ;;
  lay)
    data=$2 root=$3
    ours "$root" || exit 1
    not_served "$root" || exit 3
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    # mkdir, not mkdir -p: a folder or link that another user put there
    # since it was removed is not laid into.
    if ! mkdir "$root"; then
      echo "$root could not be made afresh (above): nothing was laid; name another DEMO_ROOT" >&2
      exit 1
    fi
    exec "$data" --root "$root" demo
    ;;
  remove)
    root=$2
    [ -e "$root" ] || [ -L "$root" ] || exit 0
    ours "$root" || exit 1
    not_served "$root" || exit 3
    rm -rf "$root"
    ;;
  *)
    echo "usage: scripts/local-root.sh where|check|lay|remove ..." >&2
    exit 2
    ;;
esac
