# Part of `make install` (cmake --install), its first step: the folders the
# install is to put its files in that are not there yet, below DESTDIR
# (IPS_INSTALL_FOLDERS_MADE), so that its last step
# (install-settings-and-unit.cmake) gives the install's folder mode to the
# folders this install made, and leaves every folder that was there before
# it as its owner set it.  The list is each destination folder of the
# install and the folders above it up to the first one there; a folder
# below one of them is the install's too.
#
# It also says whether the prefix is the install's own
# (IPS_INSTALL_OWN_PREFIX): where this install makes it, or where it is a
# folder of /opt's (/opt/ips, the default): /opt/NAME is one package's own
# tree, as the file-system hierarchy lays it, where /opt itself, /usr/local
# and /usr are shared by every program there.  Below a prefix of its own,
# the folders that hold the install's files are the install's, and get its
# mode again at each install; below a shared one (/usr/local), a folder
# that was there keeps its mode, owner and group.

foreach(v IPS_SETTINGS_DIR IPS_UNIT_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "install-note-folders.cmake: ${v} is not set")
  endif()
endforeach()

set(IPS_INSTALL_FOLDERS_MADE "")
foreach(folder "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_PREFIX}/lib" "${CMAKE_INSTALL_PREFIX}/modules"
               "${CMAKE_INSTALL_PREFIX}/pages" "${IPS_SETTINGS_DIR}" "${IPS_UNIT_DIR}")
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT folder STREQUAL "")
    list(APPEND IPS_INSTALL_FOLDERS_MADE "${folder}")
    if(folder STREQUAL "/")
      break()
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES IPS_INSTALL_FOLDERS_MADE)

string(REGEX REPLACE "(.)/+$" "\\1" ips_prefix "${CMAKE_INSTALL_PREFIX}")
get_filename_component(ips_above_prefix "${ips_prefix}" DIRECTORY)
list(FIND IPS_INSTALL_FOLDERS_MADE "${CMAKE_INSTALL_PREFIX}" ips_prefix_made)  # IN_LIST wants a policy set
if(NOT ips_prefix_made EQUAL -1 OR ips_above_prefix STREQUAL "/opt")
  set(IPS_INSTALL_OWN_PREFIX TRUE)
else()
  set(IPS_INSTALL_OWN_PREFIX FALSE)
endif()
