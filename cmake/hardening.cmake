# ZR_HARDENING: every target compiled and linked with the hardening a distribution builds its
# packages with (a game that parses what players type, and recordings other people send). Taken
# from dpkg-buildflags with every hardening feature on where it exists, so a Debian or Ubuntu
# release adds what it adds for its architecture; the list written out below fills in what that
# dpkg leaves out (older ones name no stack clash or control-flow protection) and stands alone
# elsewhere, each flag only where the compiler takes it. The browser build has none of these.

if(NOT ZR_HARDENING OR EMSCRIPTEN)
  return()
endif()
if(NOT ZR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZR_HARDENING and ZR_SANITIZE clash (fortified functions hide errors from "
    "the sanitizers): turn one off")
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# A flag of dpkg-buildflags that hardens; its optimisation, debug and path flags are the build
# type's and cmake/reproducible.cmake's business.
set(zr_hardening_pattern
  "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-mbranch-protection=.*|\
-Wformat.*|-Werror=format-security|-D_FORTIFY_SOURCE=.*|-U_FORTIFY_SOURCE|-fPIE|-fPIC|-pie|\
-Wl,-z,.*)$")

set(zr_hardening_compile "")
set(zr_hardening_link "")
find_program(ZR_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(ZR_DPKG_BUILDFLAGS)
if(ZR_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${ZR_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX "${zr_hardening_pattern}")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND zr_hardening_link ${flags})
    else()
      list(APPEND zr_hardening_compile ${flags})
    endif()
  endforeach()
endif()

# The name of a flag's setting, so that dpkg's own level of a feature (-D_FORTIFY_SOURCE=3, say)
# stands in place of the list's.
function(zr_flag_key out flag)
  string(REGEX REPLACE "^(-fstack-protector|-D_FORTIFY_SOURCE|-fcf-protection).*" "\\1" key
    "${flag}")
  set(${out} ${key} PARENT_SCOPE)
endfunction()
function(zr_add_missing list_name)
  set(list ${${list_name}})
  set(keys "")
  foreach(flag ${list})
    zr_flag_key(key ${flag})
    list(APPEND keys ${key})
  endforeach()
  foreach(flag ${ARGN})
    zr_flag_key(key ${flag})
    if(key IN_LIST keys)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "ZR_HAS${flag}" has)
    if(list_name STREQUAL "zr_hardening_link")
      check_linker_flag(CXX "${flag}" ${has})
    else()
      check_cxx_compiler_flag("${flag}" ${has})
    endif()
    if(${has})
      list(APPEND list ${flag})
    endif()
  endforeach()
  set(${list_name} ${list} PARENT_SCOPE)
endfunction()
zr_add_missing(zr_hardening_compile -fstack-protector-strong -fstack-clash-protection
  -fcf-protection -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
zr_add_missing(zr_hardening_link -Wl,-z,relro -Wl,-z,now)

# Fortified functions need optimisation (glibc warns without it): never in a debug build. The
# toolchain may define its own level already.
foreach(flag ${zr_hardening_compile})
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>"
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
  elseif(NOT flag STREQUAL "-U_FORTIFY_SOURCE")
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${zr_hardening_link})

# A position-independent program, whatever the compiler does by default.
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

list(JOIN zr_hardening_compile " " compile)
list(JOIN zr_hardening_link " " link)
message(STATUS "Hardening: ${compile}, linked with ${link}")
