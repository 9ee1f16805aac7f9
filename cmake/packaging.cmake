# Installation layout and packages.
#
# cmake --install puts the programs in bin/, their manual pages (with the
# version in the footer, compressed as Debian wants them) in
# share/man/man1/, and the copyright file and the change log in
# share/doc/quilmar/. cpack then makes, from that same layout:
#   quilmar_VERSION_ARCH.deb            (DEB: amd64, or arm64 or armhf
#                                        from the ARM cross builds)
#   quilmar-dbgsym_VERSION_ARCH.deb     (DEB as well: the programs' debug
#                                        information, for addr2line)
#   quilmar-VERSION-linux-PROCESSOR.tar.gz   (TGZ, with LICENSE.txt at its
#                                        top)
# Run it in a build folder: cpack -G DEB, cpack -G TGZ.

include(GNUInstallDirs)

# Everything installed belongs to the programs' package unless it says
# otherwise; the debug information is the one other part ("debug", below).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)

# quilmar_install_program(TARGET): installs the program in bin/ and, for
# the debug-symbols package only, its debug information as
# lib/debug/.build-id/XX/REST.debug, named by the program's build ID
# (cmake/install-debug-info.cmake): with quilmar-dbgsym installed,
# "addr2line -e /usr/bin/quilmar 0x..." names the source line. The file is
# taken from the build's own program, before cpack strips the installed
# copy (which keeps its build ID). A plain cmake --install leaves it out.
function(quilmar_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(WIN32)
    return()
  endif()
  install(CODE "
    set(QUILMAR_PROGRAM \"$<TARGET_FILE:${target}>\")
    set(QUILMAR_READELF \"${CMAKE_READELF}\")
    set(QUILMAR_OBJCOPY \"${CMAKE_OBJCOPY}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install-debug-info.cmake\")"
    COMPONENT debug EXCLUDE_FROM_ALL)
endfunction()

# quilmar_install_manual(NAME): installs doc/NAME.1 as NAME.1.gz with the
# version in its footer: the .TH line's "quilmar" becomes "quilmar 1.0.0".
# The page in doc/ has no version of its own, so that the version is set
# once, by project().
find_program(QUILMAR_GZIP gzip)
function(quilmar_install_manual name)
  file(READ "${PROJECT_SOURCE_DIR}/doc/${name}.1" page)
  string(REGEX REPLACE "(\n\\.TH [^\n]*\"[^\"\n]*\" \"quilmar)\"" "\\1 ${PROJECT_VERSION}\""
         page "\n${page}")
  string(SUBSTRING "${page}" 1 -1 page)
  if(NOT page MATCHES "\"quilmar ${PROJECT_VERSION}\"")
    message(FATAL_ERROR "doc/${name}.1: its .TH line has no \"quilmar\" footer for the version")
  endif()
  set(versioned "${PROJECT_BINARY_DIR}/doc/${name}.1")
  file(CONFIGURE OUTPUT "${versioned}" CONTENT "${page}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${PROJECT_SOURCE_DIR}/doc/${name}.1")
  if(QUILMAR_GZIP)
    # -n leaves out the name and time, so the same page gives the same bytes.
    add_custom_command(OUTPUT "${versioned}.gz"
      COMMAND "${QUILMAR_GZIP}" -9nc "${versioned}" > "${versioned}.gz"
      DEPENDS "${versioned}" VERBATIM)
    add_custom_target(manual_${name} ALL DEPENDS "${versioned}.gz")
    install(FILES "${versioned}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES "${versioned}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

# The change log in Debian's format, compressed; the copyright file as is.
# The debug-symbols package carries both as well, as every package must.
set(QUILMAR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quilmar)
set(QUILMAR_DEBUG_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quilmar-dbgsym)
if(QUILMAR_GZIP)
  set(changelog "${PROJECT_BINARY_DIR}/doc/changelog.gz")
  add_custom_command(OUTPUT "${changelog}"
    COMMAND "${QUILMAR_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
  add_custom_target(changelog ALL DEPENDS "${changelog}")
  install(FILES "${changelog}" DESTINATION ${QUILMAR_DOC_DIR})
  install(FILES "${changelog}" DESTINATION ${QUILMAR_DEBUG_DOC_DIR}
          COMPONENT debug EXCLUDE_FROM_ALL)
endif()
install(FILES packaging/copyright DESTINATION ${QUILMAR_DOC_DIR})
install(FILES packaging/copyright DESTINATION ${QUILMAR_DEBUG_DOC_DIR}
        COMPONENT debug EXCLUDE_FROM_ALL)

# --- cpack ---------------------------------------------------------------
set(CPACK_PACKAGE_NAME quilmar)
set(CPACK_PACKAGE_VENDOR "The quilmar maintainers")
set(CPACK_PACKAGE_CONTACT "quilmar maintainers <maintainers@users.noreply.c-seed-285a4c69.example>")
# Each Debian package's description starts with its own summary line.
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
"door usage report for bulletin board tracking files
quilmar reads a door tracking file, a log with one record for every run of
a door, counts the runs and adds up the minutes of each door, ranks the
doors by their runs and writes a door usage report with embedded colour
codes, ready to be shown to callers. The same tracking file gives the same
report, byte for byte, on every machine.
.
quilmar-check tells where and why a tracking file will not give the report
its owner expects; quilmar-view shows a report in colour in a terminal or
as a web page.")
# The packed programs are stripped; their debug information goes into the
# debug-symbols package.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The licence, for the archive (packaging/archive-license.cmake).
set(CPACK_QUILMAR_LICENSE_FILE "${PROJECT_SOURCE_DIR}/LICENSE")

# Debian packages. The architecture is the target's: amd64 here, arm64 and
# armhf for the ARM cross builds.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps reads the host's package database, which knows nothing
  # of the target's libraries: packaging/cross-depends works the same
  # dependencies out from the binaries' own needs (see there).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QUILMAR_CROSS_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Two Debian packages, one per part: quilmar (the programs, their pages
# and documents) and quilmar-dbgsym (their debug information, from
# quilmar_install_program), which fits that very build of quilmar alone.
set(CPACK_COMPONENTS_ALL programs debug)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME quilmar)
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME quilmar-dbgsym)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "quilmar (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEBUG_DESCRIPTION "debug symbols for quilmar
The debug information of quilmar, quilmar-check and quilmar-view, found by
their build IDs: with it, addr2line -e /usr/bin/quilmar and the address of
an error report name the source line that raised the error.")

# Plain archive of the same files, rooted at the package's top folder.
set(CPACK_ARCHIVE_FILE_NAME
    "quilmar-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake")

include(CPack)
