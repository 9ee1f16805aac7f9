# Read by cpack for each generator: the archive unpacks into one folder that
# holds bin/, share/man/ and share/doc/, ready to be copied into a prefix;
# the Debian package installs below /usr.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_ARCHIVE_FILE_NAME}")
endif()
