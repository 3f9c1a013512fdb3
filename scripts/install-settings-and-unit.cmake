# Part of `make install` (cmake --install): the settings file and the systemd
# unit, made for the folders of this install.
#
# The unit is scripts/ips-host.service with the programs' folder (the
# install's prefix) and the settings file's folder put in for /opt/ips and
# /etc/ips; it is replaced at each install (an installation's changes to it
# go in a drop-in: systemctl edit ips-host).  The settings file is
# scripts/ips-host.conf with `root` set to the unit's data root
# (ReadWritePaths), made only where there is none: an operator's file is
# kept as it is, and this build's example goes beside it as
# ips-host.conf.dist.  DESTDIR is put before both, as before every file of
# the install.  A unit that replaced another is not in force until systemd
# reads it again: the install ends by saying so.
#
# The folders of the install are given their modes here as file(INSTALL)
# gives the others (CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, 0755),
# whatever the umask: those this install made, and, below a prefix of its
# own, the install's folders that hold its files (an earlier install may
# have left them otherwise); no other folder (see the end of this script).

foreach(v IPS_SOURCE_DIR IPS_SETTINGS_DIR IPS_UNIT_DIR CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
          IPS_INSTALL_FOLDERS_MADE IPS_INSTALL_OWN_PREFIX)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "install-settings-and-unit.cmake: ${v} is not set")
  endif()
endforeach()

file(READ ${IPS_SOURCE_DIR}/scripts/ips-host.service unit)
if(NOT unit MATCHES "\nReadWritePaths=([^\n]+)\n")
  message(FATAL_ERROR "scripts/ips-host.service names no data root (ReadWritePaths=)")
endif()
set(data_root "${CMAKE_MATCH_1}")
string(REPLACE "/opt/ips" "${CMAKE_INSTALL_PREFIX}" unit "${unit}")
string(REPLACE "/etc/ips" "${IPS_SETTINGS_DIR}" unit "${unit}")

file(READ ${IPS_SOURCE_DIR}/scripts/ips-host.conf conf)
string(FIND "${conf}" "\n# root =\n" at)
if(at LESS 0)
  message(FATAL_ERROR "scripts/ips-host.conf has no line \"# root =\"")
endif()
string(REPLACE "\n# root =\n" "\nroot = ${data_root}\n" conf "${conf}")

# Makes `folder` and the folders above it that are not there, each with the
# install's folder mode.
function(make_folders folder)
  set(missing "")
  while(NOT IS_DIRECTORY "${folder}")
    list(PREPEND missing "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  foreach(f IN LISTS missing)
    file(MAKE_DIRECTORY "${f}")
    file(CHMOD "${f}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endforeach()
endfunction()

# Writes `text` to `path` (below DESTDIR) unless it holds it already, as
# file(INSTALL) writes a file, and lists it in the install's manifest.
# `what` is set to "kept", "replaced" or "new".
function(install_text path text what)
  set(at "$ENV{DESTDIR}${path}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  set(${what} new PARENT_SCOPE)
  if(EXISTS "${at}")
    set(${what} replaced PARENT_SCOPE)
    file(READ "${at}" there)
    if(there STREQUAL text)
      message(STATUS "Up-to-date: ${at}")
      set(${what} kept PARENT_SCOPE)
      return()
    endif()
  endif()
  message(STATUS "Installing: ${at}")
  get_filename_component(folder "${at}" DIRECTORY)
  make_folders("${folder}")
  file(WRITE "${at}" "${text}")
  file(CHMOD "${at}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

install_text("${IPS_UNIT_DIR}/ips-host.service" "${unit}" unit_was)
set(settings "${IPS_SETTINGS_DIR}/ips-host.conf")
if(EXISTS "$ENV{DESTDIR}${settings}")
  file(READ "$ENV{DESTDIR}${settings}" present)
  if(present STREQUAL conf)
    # The install's, as file(INSTALL) lists a file it finds up to date.
    message(STATUS "Up-to-date: $ENV{DESTDIR}${settings}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${settings}")
  else()
    install_text("${settings}.dist" "${conf}" dist_was)
    message(STATUS "Kept: $ENV{DESTDIR}${settings} (this build's example is ips-host.conf.dist beside it)")
  endif()
else()
  install_text("${settings}" "${conf}" settings_was)
endif()

# The modes of the install's folders, from the files it laid (the install's
# manifest, this script's files in it too), file(INSTALL) having made their
# folders with that mode less the umask (mkdir's):
# - a folder this install made (install-note-folders.cmake noted the ones
#   missing at its start), where it lies: below DESTDIR those above the
#   prefix too;
# - below a prefix of its own (IPS_INSTALL_OWN_PREFIX: /opt/ips, or one
#   this install made), a folder from the prefix down to one of its files
#   (the prefix, lib, modules, pages and the folders below it), as an
#   earlier install may have left them;
# - the settings file's folder (/etc/ips), the install's own.
# Every other folder is left as its owner set it, its mode, owner and
# group: one beside the install's below the prefix (an operator's keys),
# another program's below a shared folder (/opt), one above the prefix that
# was there, and below a shared prefix (/usr/local, as Debian lays it: 2775
# root:staff) every folder that was there before, the prefix and lib/
# among them; and a symbolic link, the link's owner's, and so the folder
# that a prefix which is a link leads to (an operator's /opt/ips ->
# /data/ips for a bigger disk), the folders below it the install's.
function(at_or_below path top result)
  get_filename_component(top "${top}" ABSOLUTE)
  string(LENGTH "${top}/" length)
  string(SUBSTRING "${path}/" 0 ${length} start)
  if(start STREQUAL "${top}/")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(folders "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  # Each folder by its plain name: the programs' files lie in "PREFIX/.",
  # which names a prefix that is a link as the folder it leads to, not as
  # the link (the operator's /opt/ips -> /data/ips keeps /data/ips's mode).
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(folder "${folder}" ABSOLUTE)
  while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
foreach(folder IN LISTS IPS_INSTALL_FOLDERS_MADE)
  get_filename_component(folder "${folder}" ABSOLUTE)
  list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  set(at "$ENV{DESTDIR}${folder}")
  if(folder STREQUAL "/" OR NOT IS_DIRECTORY "${at}" OR IS_SYMLINK "${at}")
    continue()
  endif()
  set(own FALSE)
  set(tops ${IPS_INSTALL_FOLDERS_MADE})
  if(IPS_INSTALL_OWN_PREFIX)
    list(APPEND tops "${prefix}")
  endif()
  foreach(top IN LISTS tops)
    at_or_below("${folder}" "${top}" below)
    if(below)
      set(own TRUE)
    endif()
  endforeach()
  if(own OR folder STREQUAL IPS_SETTINGS_DIR)
    file(CHMOD "${at}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()

# systemd goes on with the unit it read (NeedDaemonReload=yes) until told to
# read it again: a restart alone would start the new programs under the
# old unit's settings (its environment, its time zone).
if(unit_was STREQUAL "replaced")
  message(NOTICE "The unit $ENV{DESTDIR}${IPS_UNIT_DIR}/ips-host.service changed: put it in force with "
                 "`systemctl daemon-reload`, then `systemctl restart ips-host`.")
endif()
