# The browser build (Emscripten): the page, made of static files in ${CMAKE_BINARY_DIR}/page
# (index.html, zembo-race.js, zembo-race.wasm, the web app manifest, its icons and the service
# worker), and with ZR_BUILD_TESTS a strong part of the test suite and the game-trace program, run
# under node. Included by CMakeLists.txt after the portable libraries; no SDL, no POSIX pieces, no
# outside libraries.

# Debian's emcc finds the parser of its JavaScript optimiser (acorn) only through NODE_PATH: every
# link gets it, however the build is started.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# The page's front end as the browser gives it: the canvas, the timers, the keys and the audio.
zr_folder_library(zr_frontend_web_browser src/frontend/web/browser)
target_link_libraries(zr_frontend_web_browser PUBLIC zr_frontend_web)

set(ZR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(ZR_PAGE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/web/browser)

add_executable(zembo-race-page src/main_web.cpp)
target_link_libraries(zembo-race-page PRIVATE zr_game zr_frontend_web_browser zr_warnings)
# The version a recording made on the page names.
target_compile_definitions(zembo-race-page PRIVATE ZR_VERSION="${PROJECT_VERSION}")
set_target_properties(zembo-race-page PROPERTIES OUTPUT_NAME zembo-race SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${ZR_PAGE_DIR})
# Link settings only: on compile lines they are errors under -Werror. The program's stack is put
# aside in each wait (64 KB is ample for the game); the canvas picture grows the memory with the
# page's size.
target_link_options(zembo-race-page PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[zr_page_wait] -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  "SHELL:--pre-js ${ZR_PAGE_SOURCES}/touch_keys.js" "SHELL:--pre-js ${ZR_PAGE_SOURCES}/page.js")
set_property(TARGET zembo-race-page APPEND PROPERTY LINK_DEPENDS ${ZR_PAGE_SOURCES}/page.js
  ${ZR_PAGE_SOURCES}/touch_keys.js)
# The page itself and its manifest are files of ours, copied beside the script (no generated HTML).
set(zr_page_static index.html manifest.webmanifest)
foreach(file ${zr_page_static})
  add_custom_command(OUTPUT ${ZR_PAGE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZR_PAGE_SOURCES}/${file} ${ZR_PAGE_DIR}/${file}
    DEPENDS ${ZR_PAGE_SOURCES}/${file})
  list(APPEND zr_page_static_outputs ${ZR_PAGE_DIR}/${file})
endforeach()
add_custom_target(zembo-race-page-html ALL DEPENDS ${zr_page_static_outputs})

# The icons the manifest names, drawn by the icon tool built for node and run there at build time:
# the browser build needs no native compiler, and no image is committed. (node runs the build's
# programs without its fetch, which would take the .wasm file's path for a URL.)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 zr_node)
set(zr_node_run ${zr_node} --no-experimental-fetch)
add_executable(zr_icongen tools/icongen.cpp)
target_link_libraries(zr_icongen PRIVATE zr_tools zr_warnings)
target_link_options(zr_icongen PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
set(zr_page_icon_sizes 192 512)
set(zr_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(zr_page_icons)
set(zr_icon_copies)
foreach(size ${zr_page_icon_sizes})
  list(APPEND zr_page_icons ${ZR_PAGE_DIR}/icon-${size}.png)
  list(APPEND zr_icon_copies COMMAND ${CMAKE_COMMAND} -E copy
    ${zr_icon_dir}/hicolor/${size}x${size}/apps/zembo-race.png ${ZR_PAGE_DIR}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${zr_page_icons}
  COMMAND ${zr_node_run} $<TARGET_FILE:zr_icongen> ${zr_icon_dir} zembo-race ${zr_page_icon_sizes}
  ${zr_icon_copies}
  DEPENDS zr_icongen VERBATIM COMMENT "Drawing the page's icons")
add_custom_target(zembo-race-page-icons ALL DEPENDS ${zr_page_icons})

# The service worker keeps the page's files for play with no network. Its cache is named after a
# hash of those files, so that every new build's worker replaces the cache of the one before.
set(zr_page_cached index.html zembo-race.js zembo-race.wasm manifest.webmanifest)
foreach(size ${zr_page_icon_sizes})
  list(APPEND zr_page_cached icon-${size}.png)
endforeach()
list(TRANSFORM zr_page_cached PREPEND ${ZR_PAGE_DIR}/ OUTPUT_VARIABLE zr_page_cached_paths)
# The .wasm is made by the script's link, which no rule names as its output: the script stands
# for both.
list(REMOVE_ITEM zr_page_cached_paths ${ZR_PAGE_DIR}/zembo-race.wasm)
add_custom_command(OUTPUT ${ZR_PAGE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${ZR_PAGE_SOURCES}/sw.js -DOUTPUT=${ZR_PAGE_DIR}/sw.js
    "-DFILES=${zr_page_cached}" -DPAGE_DIR=${ZR_PAGE_DIR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/stamp-service-worker.cmake
  DEPENDS ${ZR_PAGE_SOURCES}/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/cmake/stamp-service-worker.cmake
    ${zr_page_cached_paths} zembo-race-page
  VERBATIM COMMENT "Naming the service worker's cache after the page's files")
add_custom_target(zembo-race-page-worker ALL DEPENDS ${ZR_PAGE_DIR}/sw.js)
add_dependencies(zembo-race-page-worker zembo-race-page zembo-race-page-html zembo-race-page-icons)

if(ZR_BUILD_TESTS)
  enable_testing()
  # GoogleTest from Debian's sources (the host's libraries are no use to Emscripten).
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(ZR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  add_subdirectory(${ZR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  set(CMAKE_CROSSCOMPILING_EMULATOR ${zr_node_run})

  # The number texts, the text and graphics screens, the note player and renderer, whole games in
  # virtual time (the soak included), the run rules, the page's host, canvas, keys and touch keys,
  # its recordings and their replays: one program, one run.
  set(ZR_WEB_TESTS
    tests/console/numbers_test.cpp tests/console/cp437_test.cpp tests/console/clock_test.cpp
    tests/console/text_console_test.cpp tests/console/graphics_test.cpp
    tests/console/sound_music_test.cpp tests/console/sound_renderer_test.cpp
    tests/console/screen_state_test.cpp
    tests/game/main_loop_test.cpp tests/game/round_test.cpp tests/game/betting_test.cpp
    tests/game/settlement_test.cpp tests/game/race_simulation_test.cpp tests/game/soak_test.cpp
    tests/frontend/common/pixel_frame_test.cpp tests/frontend/common/sharp_scaler_test.cpp
    tests/frontend/common/run_rules_test.cpp
    tests/frontend/web/dom_keys_test.cpp tests/frontend/web/web_host_test.cpp
    tests/frontend/web/page_canvas_test.cpp
    tests/console/key_poll_test.cpp tests/frontend/web/touch_keys_test.cpp
    tests/frontend/web/page_recording_test.cpp)
  add_executable(test_web_suite ${ZR_WEB_TESTS})
  target_link_libraries(test_web_suite PRIVATE zr_game zr_frontend_web zr_test_support zr_soak
    zr_test_scripted_page GTest::gtest_main zr_warnings)
  target_link_options(test_web_suite PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)
  # Left out: capturing standard error needs dup(), which node's file system under Emscripten
  # lacks; the page has no audio thread (the build has no threads at all).
  add_test(NAME web_suite
    COMMAND test_web_suite
      --gtest_filter=-TextScreen.UsageErrorReportIsWrittenOnANewLineInAttribute7AndShown:SoundDrive.TheAudioThreadWakesTheWaitingGame
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(web_suite PROPERTIES LABELS web)
  # The browser build's includes against its own link graph (the page's folder is only in it).
  add_test(NAME check_layers COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/check-layers
    --graph ${CMAKE_BINARY_DIR}/layer-graph.txt)
  set_tests_properties(check_layers PROPERTIES LABELS web)
  # The NODERAWFS file system: the game tests read their fixtures from the source tree.
  target_link_options(test_web_suite PRIVATE -sNODERAWFS=1)
endif()

if(ZR_BUILD_TESTS OR ZR_BUILD_BENCH)
  # The tests' helpers that need no SDL and no POSIX, and the game trace (every screen shown and
  # every note of one fixed-seed game, hashed), to compare with the native build's.
  add_subdirectory(tests/support)
  target_link_options(game_trace PRIVATE -sENVIRONMENT=node)
  target_link_options(recording_check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1)
endif()
if(ZR_BUILD_TESTS)
  # Every kept recording replayed by the browser build under node, as the program's --check does.
  file(GLOB zr_recordings CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordings/*.zrr)
  foreach(recording ${zr_recordings})
    get_filename_component(name ${recording} NAME_WE)
    add_test(NAME web_recording_${name} COMMAND recording_check ${recording})
    set_tests_properties(web_recording_${name} PROPERTIES LABELS web
      PASS_REGULAR_EXPRESSION "^verified: ")
  endforeach()
endif()
