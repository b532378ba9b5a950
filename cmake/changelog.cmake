# Reads CHANGELOG.md (each release a heading "## VERSION - YYYY-MM-DD" and a list of "- " items
# whose lines go on indented by two spaces) and makes from it what the package and the metainfo
# carry: the Debian changelog of a native package and the metainfo's <releases>. The newest
# release must be the project's version and ZR_RELEASE_DATE, so the changelog cannot fall behind.
#
#   zr_changelog(FILE MAINTAINER)  sets, in the caller's scope:
#     ZR_CHANGELOG_DEBIAN     the Debian changelog's text, newest release first
#     ZR_METAINFO_RELEASES    the <release> elements, newest first, indented for the metainfo
#   zr_date_epoch(OUT DATE)   OUT: the seconds from 1970 to midnight UTC of DATE (YYYY-MM-DD)

# The days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's
# days_from_civil, in whole-number arithmetic on years from 1970 on).
function(zr_days_from_civil out year month day)
  math(EXPR y "1${year} - 10000")  # leading zeros would read as octal
  math(EXPR m "1${month} - 100")
  math(EXPR d "1${day} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR mp "(${m} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(zr_date_epoch out date)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${date}")
  if(NOT matched)
    message(FATAL_ERROR "'${date}' is not a date of the form YYYY-MM-DD")
  endif()
  zr_days_from_civil(days ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  math(EXPR seconds "${days} * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# A date as Debian's changelog writes it (RFC 5322, at midnight UTC): Fri, 25 Dec 2026 00:00:00.
function(zr_debian_date out year month day)
  zr_days_from_civil(days ${year} ${month} ${day})
  math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR month_index "1${month} - 101")
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

function(zr_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zr_changelog file maintainer)
  file(READ ${file} content)
  set(debian "")
  set(releases "")
  set(versions "")
  set(item "")  # the metainfo's text of the item being read
  set(items "")  # the release's <li> elements so far
  set(in_release FALSE)
  set(line_number 0)
  # Ends the item being read, and with END the release, once its items are all read.
  macro(zr_changelog_flush end)
    if(NOT item STREQUAL "")
      zr_xml_escape(item "${item}")
      string(APPEND items "          <li>${item}</li>\n")
      set(item "")
    endif()
    if(${end} AND in_release)
      if(items STREQUAL "")
        message(FATAL_ERROR "${file}: release ${version} lists nothing")
      endif()
      string(APPEND debian "\n -- ${maintainer}  ${debian_date}\n")
      string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n"
        "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n"
        "    </release>\n")
      set(items "")
    endif()
  endmacro()
  # Line by line with string(FIND), not as a CMake list, which would take a line apart at its
  # semicolons and brackets.
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" end)
    if(end EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${content}" ${end} -1 content)
    endif()
    math(EXPR line_number "${line_number} + 1")
    string(LENGTH "${line}" length)
    if(length GREATER 78 AND in_release)
      message(FATAL_ERROR "${file}:${line_number}: longer than 78 characters, which the Debian "
        "changelog's indent would take past 80")
    endif()
    set(date_pattern "([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])")
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - (${date_pattern})$")
      zr_changelog_flush(TRUE)
      set(version ${CMAKE_MATCH_1})
      set(date ${CMAKE_MATCH_2})
      zr_debian_date(debian_date ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5})
      if(NOT debian STREQUAL "")
        string(APPEND debian "\n")
      endif()
      string(APPEND debian "zembo-race (${version}) unstable; urgency=medium\n\n")
      list(APPEND versions "${version} ${date}")
      set(in_release TRUE)
    elseif(line MATCHES "^##")
      message(FATAL_ERROR "${file}:${line_number}: a release's heading is "
        "\"## VERSION - YYYY-MM-DD\", not \"${line}\"")
    elseif(NOT in_release OR line STREQUAL "")
      # the file's introduction; blank lines between items
    elseif(line MATCHES "^- (.+)$")
      zr_changelog_flush(FALSE)
      set(item "${CMAKE_MATCH_1}")
      string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
      string(APPEND debian "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${file}:${line_number}: a release lists items, \"- \" and lines "
        "indented by two spaces, not \"${line}\"")
    endif()
  endwhile()
  zr_changelog_flush(TRUE)

  list(LENGTH versions count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${file} names no release")
  endif()
  list(GET versions 0 newest)
  if(NOT newest STREQUAL "${PROJECT_VERSION} ${ZR_RELEASE_DATE}")
    message(FATAL_ERROR "${file}'s newest release is ${newest}, the project's "
      "${PROJECT_VERSION} ${ZR_RELEASE_DATE}: the version, the date and the changelog move "
      "together")
  endif()
  set(ZR_CHANGELOG_DEBIAN "${debian}" PARENT_SCOPE)
  set(ZR_METAINFO_RELEASES "${releases}" PARENT_SCOPE)
endfunction()
