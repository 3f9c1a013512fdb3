# Part of `make install` (cmake --install), its first step: the folders the
# install is to put its files in that are not there yet, below DESTDIR
# (IPS_INSTALL_FOLDERS_MADE), so that its last step
# (install-settings-and-unit.cmake) gives the install's folder mode to the
# folders this install made, and leaves every folder that was there before
# it as its owner set it.  The list is each destination folder of the
# install and the folders above it up to the first one there; a folder
# below one of them is the install's too.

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
