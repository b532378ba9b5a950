# Installing and packaging: the program, its desktop entry, icon, AppStream metainfo and manual
# page, the changelog and the copyright file; CPack makes a Debian package of them (the package
# preset).

include(GNUInstallDirs)

set(ZR_APP_ID io.github.zemborace.ZemboRace)  # the desktop entry, metainfo and icon are named so
set(ZR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Where the program goes below the prefix: bin, or games for a Debian package")
set(ZR_PACKAGE_MAINTAINER "" CACHE STRING
  "The package's maintainer, \"Name <address>\": whoever builds and ships the package names it")
set(ZR_ICON_SIZES 16 32 48 64 128 256)  # the hicolor sizes; multiples of the icon's 16 pixels

# The icon is drawn at build time by our own tool (its pieces, zr_tools, are in CMakeLists.txt): no
# image is committed. (A browser build returns before this file and draws the page's icons itself.)
add_executable(zr_icongen tools/icongen.cpp)
target_link_libraries(zr_icongen PRIVATE zr_tools zr_warnings zr_sanitizers)
set(zr_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(zr_icon_files ${zr_icon_dir}/hicolor/scalable/apps/${ZR_APP_ID}.svg)
foreach(size ${ZR_ICON_SIZES})
  list(APPEND zr_icon_files ${zr_icon_dir}/hicolor/${size}x${size}/apps/${ZR_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${zr_icon_files}
  COMMAND zr_icongen ${zr_icon_dir} ${ZR_APP_ID} ${ZR_ICON_SIZES}
  DEPENDS zr_icongen VERBATIM COMMENT "Drawing the icon")
add_custom_target(zr_icons ALL DEPENDS ${zr_icon_files})

# The project names no maintainer of its own: unset, the package's Maintainer is the developers'
# name without an address, which lintian calls malformed-contact, and the changelog's entries are
# signed with an empty address, which its format allows.
if(ZR_PACKAGE_MAINTAINER STREQUAL "")
  set(zr_maintainer "Zembo Race developers")
  set(zr_changelog_signature "Zembo Race developers <>")
elseif(ZR_PACKAGE_MAINTAINER MATCHES "^[^<>@,]+ <[^<>@ ]+@[^<> ]+>$")
  set(zr_maintainer "${ZR_PACKAGE_MAINTAINER}")
  set(zr_changelog_signature "${ZR_PACKAGE_MAINTAINER}")
else()
  message(FATAL_ERROR
    "ZR_PACKAGE_MAINTAINER is \"Name <address>\", not \"${ZR_PACKAGE_MAINTAINER}\"")
endif()

# CHANGELOG.md makes the package's changelog (Debian's format for a native package, gzipped as
# Debian keeps it) and the metainfo's releases.
include(cmake/changelog.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
zr_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md "${zr_changelog_signature}")
set(zr_doc_dir ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(CONFIGURE OUTPUT ${zr_doc_dir}/changelog CONTENT "${ZR_CHANGELOG_DEBIAN}")
set(zr_changelog ${zr_doc_dir}/changelog.gz)
add_custom_command(OUTPUT ${zr_changelog}
  COMMAND gzip -9nkf ${zr_doc_dir}/changelog
  DEPENDS ${zr_doc_dir}/changelog VERBATIM)
add_custom_target(zr_changelog ALL DEPENDS ${zr_changelog})

configure_file(data/${ZR_APP_ID}.metainfo.xml.in ${ZR_APP_ID}.metainfo.xml @ONLY)
configure_file(data/zembo-race.6.in zembo-race.6 @ONLY)
set(zr_man_page ${CMAKE_CURRENT_BINARY_DIR}/zembo-race.6.gz)  # Debian keeps manual pages gzipped
add_custom_command(OUTPUT ${zr_man_page}
  COMMAND gzip -9nkf ${CMAKE_CURRENT_BINARY_DIR}/zembo-race.6
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/zembo-race.6 VERBATIM)
add_custom_target(zr_man_page ALL DEPENDS ${zr_man_page})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS zembo-race RUNTIME DESTINATION ${ZR_INSTALL_BINDIR})
# A stripped install (the package's) leaves out the compilers' names too, as Debian's strip does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZR_INSTALL_BINDIR}/zembo-race\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES data/${ZR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZR_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${zr_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${zr_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licences' texts are in the copyright file, as Debian keeps them (not LICENSE a second time).
install(FILES README.md NOTICE data/copyright ${zr_changelog}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zembo-race)

set(CPACK_PACKAGE_NAME zembo-race)
set(CPACK_PACKAGE_VENDOR "Zembo Race developers")
set(CPACK_PACKAGE_CONTACT "${zr_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "horse-race betting game on a model of a classic PC")
set(CPACK_PACKAGE_DESCRIPTION  # Debian wraps nothing: lines of at most 79 characters
  "A betting game for one to four players who share one keyboard: each round\n"
  "every player backs one of five horses and names a stake, the horses race\n"
  "across a four-colour CGA screen, and whoever backed the winner is paid six\n"
  "times the stake. The game's texts are in Italian. It plays in a window, or in\n"
  "the terminal when no display can be opened.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends computed by dpkg-shlibdeps (dpkg-dev)
# Every member of the archives is dated ZR_SOURCE_DATE_EPOCH (CPack reads SOURCE_DATE_EPOCH as it
# packs), unless the packager's environment names a time of its own.
string(CONCAT zr_cpack_project_config "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${ZR_SOURCE_DATE_EPOCH})\n"
  "endif()\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake
  CONTENT "${zr_cpack_project_config}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
# The modes, whatever the packager's umask (cmake/package-modes.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-modes.cmake)
include(CPack)
