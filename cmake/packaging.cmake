# Installation layout and packages.
#
# cmake --install puts the programs in bin/, their manual pages (with the
# version in the footer, compressed as Debian wants them) in
# share/man/man1/, and the copyright file and the change log in
# share/doc/quilmar/. cpack then makes, from that same layout:
#   quilmar_VERSION_ARCH.deb            (DEB: amd64, or arm64 from the
#                                        aarch64 cross build)
#   quilmar-VERSION-linux-PROCESSOR.tar.gz   (TGZ)
# Run it in a build folder: cpack -G DEB, cpack -G TGZ.

include(GNUInstallDirs)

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
set(QUILMAR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quilmar)
if(QUILMAR_GZIP)
  set(changelog "${PROJECT_BINARY_DIR}/doc/changelog.gz")
  add_custom_command(OUTPUT "${changelog}"
    COMMAND "${QUILMAR_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
  add_custom_target(changelog ALL DEPENDS "${changelog}")
  install(FILES "${changelog}" DESTINATION ${QUILMAR_DOC_DIR})
endif()
install(FILES packaging/copyright DESTINATION ${QUILMAR_DOC_DIR})

# --- cpack ---------------------------------------------------------------
set(CPACK_PACKAGE_NAME quilmar)
set(CPACK_PACKAGE_VENDOR "The quilmar maintainers")
set(CPACK_PACKAGE_CONTACT "quilmar maintainers <maintainers@users.noreply.c-seed-285a4c69.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "door usage report for bulletin board tracking files")
set(CPACK_PACKAGE_DESCRIPTION
"quilmar reads a door tracking file, a log with one record for every run of
a door, counts the runs and adds up the minutes of each door, ranks the
doors by their runs and writes a door usage report with embedded colour
codes, ready to be shown to callers. The same tracking file gives the same
report, byte for byte, on every machine.
.
quilmar-check tells where and why a tracking file will not give the report
its owner expects; quilmar-view shows a report in colour in a terminal or
as a web page.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Debian package. The architecture is the target's: amd64 here, arm64 for
# the aarch64 cross build.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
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

# Plain archive of the same files, rooted at the package's top folder.
set(CPACK_ARCHIVE_FILE_NAME
    "quilmar-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack-options.cmake")

include(CPack)
