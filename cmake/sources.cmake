# The program's sources, layer by layer, for the program's own build and for
# the fuzz build. Every list is written out: a new file is added here, in the
# layer it belongs to.

get_filename_component(QUILMAR_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# src/: the driver and the command line.
set(QUILMAR_DRIVER_SOURCES
  ${QUILMAR_ROOT}/src/command_line.cc
  ${QUILMAR_ROOT}/src/driver.cc)

# src/report/: the tracking file reader, the door table and the report writer.
set(QUILMAR_REPORT_SOURCES
  ${QUILMAR_ROOT}/src/report/door_table.cc
  ${QUILMAR_ROOT}/src/report/percentage.cc
  ${QUILMAR_ROOT}/src/report/report_writer.cc
  ${QUILMAR_ROOT}/src/report/tracking_reader.cc)

# src/textio/: field input, rendering, run-time errors and the endings, and
# the text storage they share.
set(QUILMAR_TEXTIO_SOURCES
  ${QUILMAR_ROOT}/src/textio/field_reader.cc
  ${QUILMAR_ROOT}/src/textio/number_scan.cc
  ${QUILMAR_ROOT}/src/textio/posix_console.cc
  ${QUILMAR_ROOT}/src/textio/posix_file.cc
  ${QUILMAR_ROOT}/src/textio/posix_keyboard.cc
  ${QUILMAR_ROOT}/src/textio/rendering.cc
  ${QUILMAR_ROOT}/src/textio/run_time_error.cc
  ${QUILMAR_ROOT}/src/textio/structural_index.cc
  ${QUILMAR_ROOT}/src/textio/text_storage.cc)

set(QUILMAR_SOURCES
  ${QUILMAR_DRIVER_SOURCES} ${QUILMAR_REPORT_SOURCES} ${QUILMAR_TEXTIO_SOURCES})

# The units' tests, each beside the unit it tests.
set(QUILMAR_UNIT_TESTS
  ${QUILMAR_ROOT}/src/command_line_test.cc
  ${QUILMAR_ROOT}/src/driver_test.cc
  ${QUILMAR_ROOT}/src/report/door_table_test.cc
  ${QUILMAR_ROOT}/src/report/percentage_test.cc
  ${QUILMAR_ROOT}/src/report/tracking_reader_test.cc
  ${QUILMAR_ROOT}/src/textio/field_reader_fast_path_test.cc
  ${QUILMAR_ROOT}/src/textio/field_reader_test.cc
  ${QUILMAR_ROOT}/src/textio/number_scan_test.cc
  ${QUILMAR_ROOT}/src/textio/rendering_test.cc
  ${QUILMAR_ROOT}/src/textio/run_time_error_test.cc
  ${QUILMAR_ROOT}/src/textio/text_storage_test.cc)
