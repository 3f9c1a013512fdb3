#!/usr/bin/env bash
# The Makefile's demo root, on a disk of this machine as every data root
# must be (platform/files/root_file_system.h says why): ips-host and
# ips-data refuse a root on a share.  The Makefile asks before it builds,
# so that a root they would refuse costs no build.  It hands every name to
# this script through the environment, so that the words here are the
# bytes typed (a quote or a backquote in them is no shell's).
#   scripts/local-root.sh where CHECKOUT LOCAL
#       the demo root when none is named: CHECKOUT/demo-root, or, when the
#       checkout is on a share, LOCAL/ips-demo-USER (a folder of the user's own)
#   scripts/local-root.sh check ROOT NAMED GOAL CHECKOUT LOCAL [IPS_DATA]
#       before the build: ROOT on a share, a link, another user's, one that
#       is not the demo's to lay (below), or served by a host is refused in
#       one line (exit 1; 3 served); NAMED is "yes" when the user gave
#       DEMO_ROOT, GOAL the make target to name; IPS_DATA, where it is
#       there, the ips-data of an earlier build, asked whether a host
#       serves ROOT (else its lock file alone is looked at: lay asks)
#   scripts/local-root.sh lay IPS_DATA ROOT GOAL CHECKOUT LOCAL
#       a fresh demo root: ROOT removed, made again, laid by IPS_DATA demo,
#       and marked as the demo's (.ips-demo-root)
#   scripts/local-root.sh remove ROOT GOAL CHECKOUT LOCAL IPS_DATA
#       ROOT removed (make clean), when it is the demo's to lay
# The demo's to lay, and to remove, is only: a folder that is not there or
# is empty; a demo root that lay laid, which holds its mark .ips-demo-root;
# and at the default places alone (CHECKOUT/demo-root, LOCAL/ips-demo-USER)
# a data root that an earlier build laid there, holding nothing but a data
# root's files.  Anything else (a folder of the user's, a clinic's root
# named by mistake), a root with a file system mounted below it, or one
# that a host serves is refused, saying what it holds, and left as it is.
# Whether a host serves ROOT, lay and remove ask IPS_DATA (ips-data
# served), which looks at the host's hold of the root's store as well as
# at its lock file: the hold is there whatever became of the lock file's
# name.  Nothing is removed but on ROOT's own file system.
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
  until magic=$(LC_ALL=C stat -f -c %t -- "$place" 2>&1); do
    why=${magic##*: }
    case "$magic" in *"No such file or directory"*) ;; *) return 1 ;; esac
    [ "$place" != / ] && [ "$place" != . ] || return 1
    place=$(dirname -- "$place")
  done
  # f_type is a signed word on some machines: every magic is 32 bits.
  shared=$(shared_file_system "$(printf '%x' $((0x$magic & 0xffffffff)))")
}

# Where ROOT is on a share: "is on X" or "(not made yet) would be on X, that of PLACE".
on_share() {
  if [ "$place" = "$1" ]; then echo "is on $shared"; else echo "(not made yet) would be on $shared, that of $place"; fi
}

# The mark that lay leaves in a demo root once it has laid it: a folder
# that holds it (a plain file) is a demo root of make demo's, to be laid
# afresh or removed whole, whatever was saved in it since.
mark=.ips-demo-root

# Whether NAME is one at the top of a data root: its own files
# (platform/files: the store and its journals, the lock file, the table of
# change stamps, a conversion's store and commit log) and the folders that
# ips-data demo lays there, of the drives C: and D: and of the server DEMO
# (tests/e2e/00-host-make-demo-root_test.cpp holds the list to what it lays).
data_root_name() {
  case "$1" in
    .ips-store | .ips-store-wal | .ips-store-shm | .ips-store-journal | .ips-lock | .ips-stamps) ;;
    .ips-store.converting | .ips-commits | C | D | DEMO) ;;
    *) return 1 ;;
  esac
}

# ROOT as the name that is removed and laid: without the trailing slashes
# and "/." that name the same folder (a link named so is still the link).
plain_name() {
  local root=$1
  while :; do
    case "$root" in
      ?*/) root=${root%/} ;;
      ?*/.) root=${root%/.} ;;
      *) break ;;
    esac
  done
  printf '%s' "$root"
}

# A name as one line says it: a control byte (a newline) as "?".
said() { printf '%s' "${1//[[:cntrl:]]/?}"; }

# A name as an operand of find, which takes no "--": one that starts with
# "-" as ./NAME, the same file.
operand() {
  case "$1" in
    -*) printf './%s' "$1" ;;
    *) printf '%s' "$1" ;;
  esac
}

# The first mount point strictly below the folder ROOT (a file system, or a
# bind mount of a folder of the same disk, that rm would go into): nothing
# when none is; false when the system's table of mounts cannot be read.
# By the table (/proc/self/mountinfo, this process's own mounts), not by
# the devices of the files: a bind mount of the same disk has ROOT's.
mounted_below() {
  local real point escaped
  real=$(realpath -e -- "$1" 2>/dev/null) || return 0
  [ -r /proc/self/mountinfo ] || return 1
  # The table writes a space, a tab, a newline and a backslash of a name
  # as \040, \011, \012 and \134.
  escaped=${real//\\/\\134}
  escaped=${escaped// /\\040}
  escaped=${escaped//$'\t'/\\011}
  escaped=${escaped//$'\n'/\\012}
  [ "$escaped" = / ] && escaped=
  while read -r _ _ _ _ point _; do
    case "$point" in
      "$escaped"/?*)
        point=${point//\\040/ }
        point=${point//\\011/$'\t'}
        point=${point//\\012/$'\n'}
        printf '%s' "${point//\\134/\\}"
        return 0 ;;
    esac
  done </proc/self/mountinfo
}

# Whether ROOT is one of the default places of the demo root: the
# checkout's demo-root, or LOCAL's ips-demo-USER, the same folder there
# however it is spelt.
at_default_place() {
  local root=$1 checkout=$2 local=$3 default name
  name=$(basename -- "$root")
  for default in "$checkout/demo-root" "$local/ips-demo-$(id -un)"; do
    [ "$name" = "$(basename -- "$default")" ] || continue
    local here there
    here=$(stat -L -c %d:%i -- "$(dirname -- "$root")" 2>/dev/null) || continue
    there=$(stat -L -c %d:%i -- "$(dirname -- "$default")" 2>/dev/null) || continue
    [ "$here" = "$there" ] && return 0
  done
  return 1
}

# Nothing when ROOT is the demo's to lay and to remove; else the one line
# that says why not, what stands there and how to name another DEMO_ROOT
# (`make GOAL DEMO_ROOT=DIR`).  Not the demo's: a link (however its name is
# spelt), another user's, what is not a folder, and a folder that holds
# anything but the demo's mark, or, at a default place, a data root alone.
not_ours() {
  local root=$1 goal=$2 checkout=$3 local=$4 user
  user=$(id -un)
  local another="make $goal DEMO_ROOT=DIR names another (a folder not there, or an empty one)"
  case "$(basename -- "$root")" in
    . | .. | /)
      echo "$(said "$root") names no folder of its own: $another"
      return ;;
  esac
  if [ -L "$root" ]; then
    echo "$(said "$root") is a link (to $(said "$(readlink -- "$root")")), not a folder of $user's: remove it, or name another DEMO_ROOT"
    return
  fi
  [ -e "$root" ] || return 0
  if [ "$(stat -c %u -- "$root")" != "$(id -u)" ]; then
    echo "$(said "$root") is $(stat -c %U -- "$root")'s, not $user's: remove it as that user, or name another DEMO_ROOT"
    return
  fi
  if [ ! -d "$root" ]; then
    echo "$(said "$root") is not a folder ($(stat -c %F -- "$root")): $another"
    return
  fi
  if [ ! -r "$root" ] || [ ! -x "$root" ]; then
    echo "$(said "$root") cannot be read by $user, so what it holds cannot be told: $another"
    return
  fi
  local names=()
  mapfile -d '' -t names < <(find "$(operand "$root")" -mindepth 1 -maxdepth 1 -printf '%f\0' | LC_ALL=C sort -z)
  [ ${#names[@]} -gt 0 ] || return 0
  local below
  below=$(mounted_below "$root") || {
    echo "$(said "$root") cannot be told free of mounts (/proc/self/mountinfo cannot be read): remove it yourself, or name another DEMO_ROOT; nothing was removed"
    return
  }
  if [ -n "$below" ]; then
    echo "$(said "$root") has a file system mounted below it, at $(said "$below"): unmount it, then make $goal again, or name another DEMO_ROOT; nothing was removed"
    return
  fi
  [ -f "$root/$mark" ] && [ ! -L "$root/$mark" ] && return 0
  # What it holds besides a data root's names, and whether it holds a
  # data root (its store, a plain file).
  local store=no others=() name
  [ -f "$root/.ips-store" ] && [ ! -L "$root/.ips-store" ] && store=yes
  for name in "${names[@]}"; do
    if [ $store = yes ] && data_root_name "$name"; then continue; fi
    others+=("$(said "$name")")
  done
  if [ $store = yes ] && [ ${#others[@]} -eq 0 ] && at_default_place "$root" "$checkout" "$local"; then
    return 0
  fi
  local what=""
  if [ ${#others[@]} -gt 0 ]; then
    what=${others[0]}
    [ ${#others[@]} -gt 1 ] && what+=", ${others[1]}"
    [ ${#others[@]} -gt 2 ] && what+=", ${others[2]}"
    [ ${#others[@]} -gt 3 ] && what+=" and $((${#others[@]} - 3)) more"
  fi
  if [ $store = yes ]; then
    if [ -n "$what" ]; then what="a data root (.ips-store) and $what besides"; else what="a data root (.ips-store)"; fi
  fi
  echo "$(said "$root") holds $what, and is no demo root that make demo laid (no $mark in it): $another, or remove it yourself"
}

# False (one line said) when a program holds ROOT: exit 3 a host (or an
# ips-data) holds it, 1 it cannot be told.  IPS_DATA, where it is given, is
# asked (ips-data served): a host's hold of the root's store, which is
# there whatever became of the lock file's name, or the lock of the lock
# file.  Without it (the build not made yet: check, before the build) the
# lock file alone is looked at: its holder locks it while it runs and names
# itself on its first line ("1234 ips-host"; a second line names its
# stamps).  A lock file that is not a plain file (a FIFO) is not looked
# into: no host holds it, and flock would wait on it.  `strict`: where
# IPS_DATA cannot answer, a root that holds a store is refused (remove and
# lay, which would remove it), not looked at by its lock file alone.
served_by() {
  local root=$1 data=$2 strict=$3 lock=$1/.ips-lock said_by rc
  if [ -n "$data" ] && [ -x "$data" ] && [ ! -d "$data" ]; then
    rc=0
    said_by=$("$data" --root "$root" served 2>&1) || rc=$?
    said_by=${said_by%%$'\n'*}
    case $rc in
      0) return 0 ;;
      3)
        case "$said_by" in
          'ips-host, '*) echo "$(said "$root") is served by a host (${said_by#ips-host, }): stop it first" >&2 ;;
          *) echo "$(said "$root") is in use by $(said "$said_by"): let it end first" >&2 ;;
        esac
        return 3 ;;
    esac
    if [ "$strict" = yes ]; then
      echo "$(said "$root"): whether a host serves it cannot be told ($(said "$data") served, exit $rc: $(said "$said_by")): make build, then make $goal again, or remove it yourself once no host serves it; nothing was removed" >&2
      return 1
    fi
  elif [ "$strict" = yes ] && [ -e "$root/.ips-store" ]; then
    echo "$(said "$root") holds a data root, and whether a host serves it is asked of the build's ips-data, which is not there ($(said "$data")): make build, then make $goal again; nothing was removed" >&2
    return 1
  fi
  if [ -f "$lock" ] && ! flock -n -- "$lock" true; then
    echo "$(said "$root") is served by a host (pid $(head -n 1 -- "$lock" | cut -d' ' -f1)): stop it first" >&2
    return 3
  fi
}

# False (one line said) when ROOT is not the demo's (not_ours).
ours() {
  local why
  why=$(not_ours "$@")
  [ -z "$why" ] && return 0
  echo "$why" >&2
  return 1
}

# The name typed as DEMO_ROOT, refused in one line where no folder can
# have it: an empty one, or one holding a newline, which make and the
# shell would take apart.
typed() {
  case "$1" in
    '')
      echo "DEMO_ROOT is empty: make $goal DEMO_ROOT=DIR names the folder of the demo root, or leave DEMO_ROOT out for the default" >&2
      exit 1 ;;
    *$'\n'*)
      echo "DEMO_ROOT holds a newline ($(said "$1")): make $goal DEMO_ROOT=DIR names a folder whose name holds none" >&2
      exit 1 ;;
  esac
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
    goal=$4
    typed "$2"
    root=$(plain_name "$2") named=$3 checkout=$5 local=$6 data=${7:-}
    if ! look_at "$root"; then
      echo "Cannot tell the file system of the demo root $(said "$root") (statfs of $(said "$place"): $why): make $goal DEMO_ROOT=DIR names another" >&2
      exit 1
    fi
    if [ -n "$shared" ]; then
      fs="The demo root $(said "$root") $(on_share "$root")"
      # The user's own folder in LOCAL is offered only where make would
      # lay the demo there: on a disk of this machine, the demo's (not
      # a link, another user's or a folder holding what is no demo root's)
      # and served by no host; else what stands there is said.
      suggested=$local/ips-demo-$(id -un)
      if [ "$named" = yes ] && look_at "$suggested" && [ -z "$shared" ]; then
        standing=$(not_ours "$suggested" "$goal" "$checkout" "$local")
        [ -n "$standing" ] || standing=$(served_by "$suggested" "$data" no 2>&1) || true
        if [ -z "$standing" ]; then
          echo "$fs, where no data root may be: make $goal DEMO_ROOT=$suggested works (a disk of this machine)" >&2
        else
          echo "$fs, where no data root may be: make $goal DEMO_ROOT=DIR works, DIR a folder on a disk of this machine (${standing%%: *})" >&2
        fi
      else
        echo "$fs, where no data root may be: make $goal DEMO_ROOT=DIR works, DIR a folder on a disk of this machine" >&2
      fi
      exit 1
    fi
    ours "$root" "$goal" "$checkout" "$local" || exit 1
    rc=0
    served_by "$root" "$data" no || rc=$?
    [ $rc -eq 0 ] || exit $rc
    if [ "$named" != yes ] && [ "$root" != "$checkout/demo-root" ]; then
      look_at "$checkout" || true
      echo "The checkout is on ${shared:-a share}, where no data root may be: the demo root is $(said "$root"), on a disk of this machine (DEMO_ROOT=DIR names another)"
    fi
    ;;
  lay)
    goal=$4
    typed "$3"
    data=$2 root=$(plain_name "$3") checkout=$5 local=$6
    ours "$root" "$goal" "$checkout" "$local" || exit 1
    rc=0
    served_by "$root" "$data" yes || rc=$?
    [ $rc -eq 0 ] || exit $rc
    rm -rf --one-file-system -- "$root"
    mkdir -p -- "$(dirname -- "$root")"
    # mkdir, not mkdir -p: a folder or link that another user put there
    # since it was removed is not laid into.
    if ! mkdir -- "$root"; then
      echo "$(said "$root") could not be made afresh (above): nothing was laid; name another DEMO_ROOT" >&2
      exit 1
    fi
    # The mark once the demo is laid, and where the demo failed as well:
    # the folder is the one made here, the next lay's to lay afresh.
    laid=0
    "$data" --root "$root" demo || laid=$?
    printf '%s\n' "A demo root that make demo laid: make demo, make serve and make clean remove this folder whole." \
      > "$root/$mark"
    exit $laid
    ;;
  remove)
    goal=$3
    typed "$2"
    root=$(plain_name "$2") checkout=$4 local=$5 data=${6:-}
    [ -e "$root" ] || [ -L "$root" ] || exit 0
    ours "$root" "$goal" "$checkout" "$local" || exit 1
    rc=0
    served_by "$root" "$data" yes || rc=$?
    [ $rc -eq 0 ] || exit $rc
    rm -rf --one-file-system -- "$root"
    ;;
  *)
    echo "usage: scripts/local-root.sh where|check|lay|remove ..." >&2
    exit 2
    ;;
esac
