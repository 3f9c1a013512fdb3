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

foreach(v IPS_SOURCE_DIR IPS_BINARY_DIR IPS_SETTINGS_DIR IPS_UNIT_DIR)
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

set(made ${IPS_BINARY_DIR}/install-made)
file(MAKE_DIRECTORY ${made})
file(WRITE ${made}/ips-host.service "${unit}")
file(WRITE ${made}/ips-host.conf "${conf}")

# file(INSTALL) takes a file of the same second as up to date: one that
# differs is removed first.
function(remove_if_other path made_file)
  if(EXISTS "${path}")
    file(READ "${path}" there)
    file(READ "${made_file}" wanted)
    if(NOT there STREQUAL wanted)
      file(REMOVE "${path}")
    endif()
  endif()
endfunction()

remove_if_other("$ENV{DESTDIR}${IPS_UNIT_DIR}/ips-host.service" ${made}/ips-host.service)
file(INSTALL ${made}/ips-host.service DESTINATION ${IPS_UNIT_DIR}
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(settings "$ENV{DESTDIR}${IPS_SETTINGS_DIR}/ips-host.conf")
if(EXISTS "${settings}")
  file(READ "${settings}" present)
  if(present STREQUAL conf)
    message(STATUS "Up-to-date: ${settings}")
  else()
    remove_if_other("${settings}.dist" ${made}/ips-host.conf)
    file(INSTALL ${made}/ips-host.conf DESTINATION ${IPS_SETTINGS_DIR} RENAME ips-host.conf.dist
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS "Kept: ${settings} (this build's example is ips-host.conf.dist beside it)")
  endif()
else()
  file(INSTALL ${made}/ips-host.conf DESTINATION ${IPS_SETTINGS_DIR}
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
