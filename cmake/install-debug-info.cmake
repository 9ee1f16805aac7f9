# Run at install time for one program (quilmar_install_program in
# cmake/packaging.cmake sets QUILMAR_PROGRAM, QUILMAR_READELF and
# QUILMAR_OBJCOPY): writes the program's debug information to
# lib/debug/.build-id/XX/REST.debug under the install prefix, XX and REST
# being the first two and the other hex digits of its build ID, the path
# where addr2line, gdb and debuginfod look for it.
execute_process(COMMAND "${QUILMAR_READELF}" -n "${QUILMAR_PROGRAM}"
                OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${QUILMAR_PROGRAM} has no build ID")
endif()
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${CMAKE_MATCH_1}")
set(debug_file "${folder}/${CMAKE_MATCH_2}.debug")
message(STATUS "Installing: ${debug_file}")
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${QUILMAR_OBJCOPY}" --only-keep-debug "${QUILMAR_PROGRAM}" "${debug_file}"
                COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
