# Run by CPack on the files staged for the .deb, before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# the parts of a Debian package that a plain install has no use for. The manual page is
# compressed; the changelog is made from CHANGELOG.md and the copyright file from LICENCE, in
# place of those two, so that each is written in one place; the lintian overrides say why
# the program is linked statically.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

# gzip -9n: the best compression and no time stamp, as Debian's policy asks.
function(compress file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

# "2026-12-12" as "Sat, 12 Dec 2026 00:00:00 +0000", with its day of the week.
function(debian_date iso out)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "CHANGELOG.md: '${iso}' is no date of the form 2026-12-31")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  set(day_names Sun Mon Tue Wed Thu Fri Sat)
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR index "${month} - 1")
  list(GET month_offsets ${index} offset)
  list(GET month_names ${index} month_name)
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET day_names ${weekday} day_name)
  set(${out} "${day_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# CHANGELOG.md's releases ("## 1.01 (2026-12-12)" and their "- " items) in the Debian form.
function(debian_changelog markdown out)
  file(STRINGS ${markdown} lines)
  set(text "")
  set(trailer "")
  set(latest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([^)]+)\\)$")
      set(version ${CMAKE_MATCH_1})
      debian_date(${CMAKE_MATCH_2} date)
      string(APPEND text "${trailer}${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n")
      if(NOT latest)
        set(latest ${version})
      endif()
    elseif(trailer AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(trailer AND line MATCHES "^  +(.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT latest)
    message(FATAL_ERROR "${markdown} holds no release (## <version> (<date>))")
  endif()
  if(NOT latest STREQUAL CPACK_PACKAGE_VERSION)
    message(WARNING "${markdown}: the latest release is ${latest}, the package's version "
      "${CPACK_PACKAGE_VERSION}")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}${trailer}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# LICENCE ("MIT License", its copyright line, then the text) as a machine-readable copyright
# file; Debian names the MIT License "Expat".
function(debian_copyright licence out)
  file(READ ${licence} text)
  if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "${licence} has no line 'Copyright (c) <year> <holder>'")
  endif()
  set(holder ${CMAKE_MATCH_1})
  string(REGEX REPLACE "\n+$" "" body "${CMAKE_MATCH_2}")
  string(REPLACE "\n\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  set(${out} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vornale
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${holder}
License: Expat
 ${body}
" PARENT_SCOPE)
endfunction()

compress(${root}/share/man/man1/vornale.1)

debian_changelog(${CPACK_VORNALE_CHANGELOG} changelog)
file(WRITE ${doc}/changelog "${changelog}")
compress(${doc}/changelog)

debian_copyright(${CPACK_RESOURCE_FILE_LICENSE} copyright)
file(WRITE ${doc}/copyright "${copyright}")
file(REMOVE ${doc}/LICENCE ${doc}/CHANGELOG.md)

file(READ ${CPACK_VORNALE_LINTIAN_OVERRIDES} overrides)
file(WRITE ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME} "${overrides}")

# Whatever the umask: every file readable by all, as the package's files must be.
file(CHMOD ${doc}/changelog.gz ${doc}/copyright ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}
  ${root}/share/man/man1/vornale.1.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
