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
# the install.

foreach(v IPS_SOURCE_DIR IPS_SETTINGS_DIR IPS_UNIT_DIR)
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

# Writes `text` to `path` (below DESTDIR) unless it holds it already, as
# file(INSTALL) writes a file, and lists it in the install's manifest.
function(install_text path text)
  set(at "$ENV{DESTDIR}${path}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  if(EXISTS "${at}")
    file(READ "${at}" there)
    if(there STREQUAL text)
      message(STATUS "Up-to-date: ${at}")
      return()
    endif()
  endif()
  message(STATUS "Installing: ${at}")
  get_filename_component(folder "${at}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${at}" "${text}")
  file(CHMOD "${at}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

install_text("${IPS_UNIT_DIR}/ips-host.service" "${unit}")
set(settings "${IPS_SETTINGS_DIR}/ips-host.conf")
if(EXISTS "$ENV{DESTDIR}${settings}")
  file(READ "$ENV{DESTDIR}${settings}" present)
  if(present STREQUAL conf)
    message(STATUS "Up-to-date: $ENV{DESTDIR}${settings}")
  else()
    install_text("${settings}.dist" "${conf}")
    message(STATUS "Kept: $ENV{DESTDIR}${settings} (this build's example is ips-host.conf.dist beside it)")
  endif()
else()
  install_text("${settings}" "${conf}")
endif()
