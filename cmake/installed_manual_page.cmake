# A manual page as an install puts it. The pages in man/ name the installed files by the paths of the
# default install (/usr/local/bin/kestran, /usr/local/share/doc/kestran/KSTGUIDE.TXT, ...) and give
# the version in their .TH line; the installed copy names the paths of its own install and this
# build's version.
#
# As a script, for the tests:
#   cmake -DPAGE=... -DOUTPUT=... -DVERSION=... -DPREFIX=... [-DBINDIR=bin]
#         [-DDOCDIR=share/doc/kestran] [-DMANDIR=share/man] -P installed_manual_page.cmake

# bindir, docdir and mandir as GNUInstallDirs has them: relative to the prefix, or absolute.
function(kestran_manual_page_for_install page output version prefix bindir docdir mandir)
  string(REGEX REPLACE "/+$" "" prefix "${prefix}")
  foreach(dir bindir docdir mandir)
    if(NOT IS_ABSOLUTE "${${dir}}")
      set(${dir} "${prefix}/${${dir}}")
    endif()
  endforeach()
  file(READ "${page}" text)
  # The longest first, so that each path is taken whole; any other path under /usr/local moves with
  # the prefix.
  string(REPLACE "/usr/local/share/doc/kestran" "${docdir}" text "${text}")
  string(REPLACE "/usr/local/share/man" "${mandir}" text "${text}")
  string(REPLACE "/usr/local/bin" "${bindir}" text "${text}")
  string(REPLACE "/usr/local" "${prefix}" text "${text}")
  # .TH NAME SECTION DATE "KESTRAN" or "KESTRAN 3.1": the fourth field names the program and version.
  string(REGEX REPLACE "(^|\n)(\\.TH [^ \n]+ [^ \n]+ [^ \n]+ \"KESTRAN)( [0-9][0-9.]*)?\"" "\\1\\2 ${version}\""
                       text "${text}")
  file(WRITE "${output}" "${text}")
endfunction()

# Called by the install step, where CMAKE_INSTALL_PREFIX is the prefix of this install; the page
# lands in man1 under DESTDIR, as every installed file does.
function(kestran_install_manual_page page staged version bindir docdir mandir)
  kestran_manual_page_for_install("${page}" "${staged}" "${version}" "${CMAKE_INSTALL_PREFIX}" "${bindir}"
                                  "${docdir}" "${mandir}")
  if(NOT IS_ABSOLUTE "${mandir}")
    set(mandir "${CMAKE_INSTALL_PREFIX}/${mandir}")
  endif()
  file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE FILES "${staged}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(required PAGE OUTPUT VERSION PREFIX)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "installed_manual_page.cmake needs -D${required}=...")
    endif()
  endforeach()
  if(NOT DEFINED BINDIR)
    set(BINDIR bin)
  endif()
  if(NOT DEFINED DOCDIR)
    set(DOCDIR share/doc/kestran)
  endif()
  if(NOT DEFINED MANDIR)
    set(MANDIR share/man)
  endif()
  kestran_manual_page_for_install("${PAGE}" "${OUTPUT}" "${VERSION}" "${PREFIX}" "${BINDIR}" "${DOCDIR}"
                                  "${MANDIR}")
endif()
