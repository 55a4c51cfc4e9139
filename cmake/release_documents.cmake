# The documents an install carries besides the README, made at configure
# time from the files kept in the source tree:
#
#   doc/copyright     the licence as Debian's machine-readable copyright file,
#                     its text taken from LICENSE;
#   doc/changelog.gz  CHANGELOG, one entry per version, compressed;
#   man/*.1, *.1.gz   the man pages with the version and the date of the
#                     latest CHANGELOG entry, plain (for the tests) and
#                     compressed.
#
# Everything is compressed with gzip -9n: no name and no time stamp in the
# file, so the same sources give the same bytes.
find_program(KEB_GZIP gzip REQUIRED)
set(KEB_DOCUMENTS_DIR "${CMAKE_BINARY_DIR}/doc")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/CHANGELOG")

function(keb_gzip input output)
  execute_process(COMMAND "${KEB_GZIP}" -9n -c "${input}" OUTPUT_FILE "${output}"
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The copyright file: the licence's notice and permission text from LICENSE,
# each line indented by one blank and each empty line written " .".
file(STRINGS "${CMAKE_SOURCE_DIR}/LICENSE" licence_lines)
set(licence_text "")
set(in_permission FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Permission ")
    set(in_permission TRUE)
  endif()
  if(in_permission)
    if(line STREQUAL "")
      string(APPEND licence_text " .\n")
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT in_permission)
  message(FATAL_ERROR "LICENSE holds no permission text")
endif()
file(WRITE "${KEB_DOCUMENTS_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: KEBColor
Upstream-Contact: ${KEB_CONTACT}

Files: *
Copyright: ${KEB_COPYRIGHT_YEARS} the KEBColor developers
License: Expat

License: Expat
${licence_text}")

# The latest entry's date, "Sat, 26 Dec 2026 ..." in its closing line, is the
# release date the man pages show as 2026-12-26.
file(READ "${CMAKE_SOURCE_DIR}/CHANGELOG" changelog)
if(NOT changelog MATCHES "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "CHANGELOG: the first entry has no closing line with its date")
endif()
set(day "${CMAKE_MATCH_1}")
set(month_name "${CMAKE_MATCH_2}")
set(year "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${month_name}" month)
if(month LESS 0)
  message(FATAL_ERROR "CHANGELOG: unknown month '${month_name}' in the first entry's date")
endif()
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
  set(month "0${month}")
endif()
if(day LESS 10)
  set(day "0${day}")
endif()
set(KEB_RELEASE_DATE "${year}-${month}-${day}")
keb_gzip("${CMAKE_SOURCE_DIR}/CHANGELOG" "${KEB_DOCUMENTS_DIR}/changelog.gz")

# The man pages carry the project version, the release date and the
# developers' address.
foreach(page kebcolor.1 kebres.1 kebkeys.1)
  configure_file("${CMAKE_SOURCE_DIR}/man/${page}.in" "${CMAKE_BINARY_DIR}/man/${page}" @ONLY)
  keb_gzip("${CMAKE_BINARY_DIR}/man/${page}" "${CMAKE_BINARY_DIR}/man/${page}.gz")
endforeach()
