# Read by cpack for each generator: the archive unpacks into one folder that
# holds bin/, share/man/ and share/doc/, ready to be copied into a prefix,
# and the licence as LICENSE.txt; the Debian packages install below /usr,
# with the licence in their copyright files as Debian wants it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_ARCHIVE_FILE_NAME}")
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/archive-license.cmake")
endif()
