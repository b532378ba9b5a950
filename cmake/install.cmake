# Installing and packaging: the program, its desktop entry, icon, AppStream metainfo and manual
# page, and the licence files; CPack makes a Debian package of them (the package preset).

include(GNUInstallDirs)

set(ZR_APP_ID io.github.zemborace.ZemboRace)  # the desktop entry, metainfo and icon are named so
set(ZR_RELEASE_DATE 2026-12-22)  # of the release PROJECT_VERSION names: moves with it
set(ZR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Where the program goes below the prefix: bin, or games for a Debian package")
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
install(FILES data/${ZR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZR_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${zr_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${zr_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md LICENSE NOTICE data/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zembo-race)

set(CPACK_PACKAGE_NAME zembo-race)
set(CPACK_PACKAGE_VENDOR "Zembo Race developers")
set(CPACK_PACKAGE_CONTACT "Zembo Race developers")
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
include(CPack)
