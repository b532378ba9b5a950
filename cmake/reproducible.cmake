# The same sources make the same package to the byte, wherever, whenever and by whomever they are
# built.
#
# ZR_FILE_PREFIX_MAP (the package build): the source and build folders' paths are left out of what
# the compiler writes (debug information, file names in messages); the build folder's map comes
# last, which wins where the build folder lies inside the source folder. It is off elsewhere: the
# tests find their fixtures from their own file's full name.
#
# ZR_SOURCE_DATE_EPOCH, every time stamp the package carries: SOURCE_DATE_EPOCH when the caller
# sets it, else the time of the last commit, else (a source tarball) midnight of ZR_RELEASE_DATE.

option(ZR_FILE_PREFIX_MAP "Leave the source and build folders' paths out of what is compiled \
(the package build)" OFF)
if(ZR_FILE_PREFIX_MAP)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)  # zr_date_epoch
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ZR_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(ZR_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE ZR_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT ZR_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    zr_date_epoch(ZR_SOURCE_DATE_EPOCH ${ZR_RELEASE_DATE})
  endif()
endif()
