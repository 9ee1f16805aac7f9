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
  ${QUILMAR_ROOT}/src/report/sum_change_by_parity.cc
  ${QUILMAR_ROOT}/src/report/percentage.cc
  ${QUILMAR_ROOT}/src/report/later_records.cc
  ${QUILMAR_ROOT}/src/report/piece_plan.cc
  ${QUILMAR_ROOT}/src/report/piece_reader.cc
  ${QUILMAR_ROOT}/src/report/plain_block.cc
  ${QUILMAR_ROOT}/src/report/tally_join.cc
  ${QUILMAR_ROOT}/src/report/report_writer.cc
  ${QUILMAR_ROOT}/src/report/tracking_reader.cc)

# src/textio/: field input, rendering, run-time errors and the endings, the
# file services and the console they use, and the text storage they share.
set(QUILMAR_TEXTIO_SOURCES
  ${QUILMAR_ROOT}/src/textio/console.cc
  ${QUILMAR_ROOT}/src/textio/field_reader.cc
  ${QUILMAR_ROOT}/src/textio/file_name.cc
  ${QUILMAR_ROOT}/src/textio/file_services.cc
  ${QUILMAR_ROOT}/src/textio/file_window.cc
  ${QUILMAR_ROOT}/src/textio/main_thread.cc
  ${QUILMAR_ROOT}/src/textio/number_scan.cc
  ${QUILMAR_ROOT}/src/textio/plain_line.cc
  ${QUILMAR_ROOT}/src/textio/program_endings.cc
  ${QUILMAR_ROOT}/src/textio/rendering.cc
  ${QUILMAR_ROOT}/src/textio/run_time_error.cc
  ${QUILMAR_ROOT}/src/textio/structural_index.cc
  ${QUILMAR_ROOT}/src/textio/text_storage.cc)

# src/platform/: the operating system behind the seam that the native_*.h
# headers declare. Each platform lists the files that define the seam for
# it, and the tests of those files (and of the layers above where a test
# needs that platform); QUILMAR_PLATFORM picks one.
set(QUILMAR_PLATFORM_SOURCES_posix
  ${QUILMAR_ROOT}/src/platform/case_insensitive_lookup.cc
  ${QUILMAR_ROOT}/src/platform/command_tail.cc
  ${QUILMAR_ROOT}/src/platform/posix_arguments.cc
  ${QUILMAR_ROOT}/src/platform/posix_console.cc
  ${QUILMAR_ROOT}/src/platform/posix_conventions.cc
  ${QUILMAR_ROOT}/src/platform/posix_directory.cc
  ${QUILMAR_ROOT}/src/platform/posix_files.cc
  ${QUILMAR_ROOT}/src/platform/posix_image.cc
  ${QUILMAR_ROOT}/src/platform/posix_keyboard.cc
  ${QUILMAR_ROOT}/src/platform/posix_process.cc
  ${QUILMAR_ROOT}/src/platform/posix_replacement.cc
  ${QUILMAR_ROOT}/src/platform/posix_signal_cleanup.cc)
set(QUILMAR_PLATFORM_TESTS_posix
  ${QUILMAR_ROOT}/src/platform/case_insensitive_lookup_test.cc
  ${QUILMAR_ROOT}/src/platform/command_tail_test.cc
  ${QUILMAR_ROOT}/src/platform/posix_files_test.cc
  ${QUILMAR_ROOT}/src/textio/posix_file_services_test.cc)

set(QUILMAR_PLATFORM_SOURCES_windows
  ${QUILMAR_ROOT}/src/platform/command_tail.cc
  ${QUILMAR_ROOT}/src/platform/windows_arguments.cc
  ${QUILMAR_ROOT}/src/platform/windows_console.cc
  ${QUILMAR_ROOT}/src/platform/windows_conventions.cc
  ${QUILMAR_ROOT}/src/platform/windows_files.cc
  ${QUILMAR_ROOT}/src/platform/windows_image.cc
  ${QUILMAR_ROOT}/src/platform/windows_keyboard.cc
  ${QUILMAR_ROOT}/src/platform/windows_process.cc
  ${QUILMAR_ROOT}/src/platform/windows_replacement.cc
  ${QUILMAR_ROOT}/src/platform/windows_text.cc)
set(QUILMAR_PLATFORM_TESTS_windows
  ${QUILMAR_ROOT}/src/platform/command_tail_test.cc
  ${QUILMAR_ROOT}/src/platform/windows_files_test.cc)

if(WIN32)
  set(QUILMAR_PLATFORM windows)
else()
  set(QUILMAR_PLATFORM posix)
endif()

set(QUILMAR_SOURCES
  ${QUILMAR_DRIVER_SOURCES} ${QUILMAR_REPORT_SOURCES} ${QUILMAR_TEXTIO_SOURCES}
  ${QUILMAR_PLATFORM_SOURCES_${QUILMAR_PLATFORM}})

# src/check/: quilmar-check's own units; its main is src/check/check_main.cc.
set(QUILMAR_CHECK_SOURCES
  ${QUILMAR_ROOT}/src/check/check_in_pieces.cc
  ${QUILMAR_ROOT}/src/check/check_output.cc
  ${QUILMAR_ROOT}/src/check/check_run.cc
  ${QUILMAR_ROOT}/src/check/comma_number.cc
  ${QUILMAR_ROOT}/src/check/door_names.cc
  ${QUILMAR_ROOT}/src/check/fatal_endings.cc
  ${QUILMAR_ROOT}/src/check/field_bytes.cc
  ${QUILMAR_ROOT}/src/check/file_encoding.cc
  ${QUILMAR_ROOT}/src/check/file_end.cc
  ${QUILMAR_ROOT}/src/check/file_start.cc
  ${QUILMAR_ROOT}/src/check/inner_quote.cc
  ${QUILMAR_ROOT}/src/check/finding_words.cc
  ${QUILMAR_ROOT}/src/check/findings.cc
  ${QUILMAR_ROOT}/src/check/header_row.cc
  ${QUILMAR_ROOT}/src/check/joined_records.cc
  ${QUILMAR_ROOT}/src/check/line_shape.cc
  ${QUILMAR_ROOT}/src/check/minutes_findings.cc
  ${QUILMAR_ROOT}/src/check/quilmar_names.cc
  ${QUILMAR_ROOT}/src/check/record_shift.cc
  ${QUILMAR_ROOT}/src/check/separator_guess.cc
  ${QUILMAR_ROOT}/src/check/table_findings.cc
  ${QUILMAR_ROOT}/src/check/tracking_check.cc)
set(QUILMAR_CHECK_UNIT_TESTS
  ${QUILMAR_ROOT}/src/check/check_in_pieces_test.cc
  ${QUILMAR_ROOT}/src/check/check_run_test.cc
  ${QUILMAR_ROOT}/src/check/comma_number_test.cc
  ${QUILMAR_ROOT}/src/check/door_names_test.cc
  ${QUILMAR_ROOT}/src/check/file_encoding_test.cc
  ${QUILMAR_ROOT}/src/check/header_row_test.cc
  ${QUILMAR_ROOT}/src/check/inner_quote_test.cc
  ${QUILMAR_ROOT}/src/check/joined_records_test.cc
  ${QUILMAR_ROOT}/src/check/line_shape_test.cc
  ${QUILMAR_ROOT}/src/check/minutes_text_test.cc
  ${QUILMAR_ROOT}/src/check/separator_guess_test.cc
  ${QUILMAR_ROOT}/src/check/tracking_check_test.cc)

# src/: the command-line manners the companion programs share, and their
# tests.
set(QUILMAR_COMPANION_SOURCES
  ${QUILMAR_ROOT}/src/companion_options.cc
  ${QUILMAR_ROOT}/src/companion_text.cc)
set(QUILMAR_COMPANION_UNIT_TESTS
  ${QUILMAR_ROOT}/src/companion_options_test.cc
  ${QUILMAR_ROOT}/src/companion_text_test.cc)

# src/view/: quilmar-view's own units; its main is src/view/view_main.cc.
set(QUILMAR_VIEW_SOURCES
  ${QUILMAR_ROOT}/src/view/colour_code.cc
  ${QUILMAR_ROOT}/src/view/cp437.cc
  ${QUILMAR_ROOT}/src/view/html_view.cc
  ${QUILMAR_ROOT}/src/view/report_segments.cc
  ${QUILMAR_ROOT}/src/view/report_view.cc
  ${QUILMAR_ROOT}/src/view/terminal_view.cc
  ${QUILMAR_ROOT}/src/view/view_command_line.cc)
# Its streams (src/view/streams.h) are the platform's, linked into the
# program alone.
set(QUILMAR_VIEW_PLATFORM_SOURCES_posix
  ${QUILMAR_ROOT}/src/view/posix_streams.cc)
set(QUILMAR_VIEW_PLATFORM_SOURCES_windows
  ${QUILMAR_ROOT}/src/view/windows_streams.cc)
set(QUILMAR_VIEW_UNIT_TESTS
  ${QUILMAR_ROOT}/src/view/colour_code_test.cc
  ${QUILMAR_ROOT}/src/view/cp437_test.cc
  ${QUILMAR_ROOT}/src/view/html_view_test.cc
  ${QUILMAR_ROOT}/src/view/report_segments_test.cc
  ${QUILMAR_ROOT}/src/view/report_view_test.cc
  ${QUILMAR_ROOT}/src/view/terminal_view_test.cc
  ${QUILMAR_ROOT}/src/view/view_command_line_test.cc)

# src/testing/: the helpers the tests share, outside the layers: only tests
# include them.
set(QUILMAR_TEST_SUPPORT_SOURCES ${QUILMAR_ROOT}/src/testing/test_support.cc)

# The units' tests, each beside the unit it tests.
set(QUILMAR_UNIT_TESTS
  ${QUILMAR_ROOT}/src/command_line_test.cc
  ${QUILMAR_ROOT}/src/driver_test.cc
  ${QUILMAR_ROOT}/src/report/door_table_test.cc
  ${QUILMAR_ROOT}/src/report/sum_change_by_parity_test.cc
  ${QUILMAR_ROOT}/src/report/percentage_test.cc
  ${QUILMAR_ROOT}/src/report/piece_join_test.cc
  ${QUILMAR_ROOT}/src/report/piece_schedule_test.cc
  ${QUILMAR_ROOT}/src/report/plain_block_test.cc
  ${QUILMAR_ROOT}/src/report/tracking_reader_test.cc
  ${QUILMAR_ROOT}/src/textio/field_reader_fast_path_test.cc
  ${QUILMAR_ROOT}/src/textio/field_reader_test.cc
  ${QUILMAR_ROOT}/src/textio/file_name_test.cc
  ${QUILMAR_ROOT}/src/textio/file_services_test.cc
  ${QUILMAR_ROOT}/src/textio/file_window_test.cc
  ${QUILMAR_ROOT}/src/textio/number_scan_test.cc
  ${QUILMAR_ROOT}/src/textio/program_endings_test.cc
  ${QUILMAR_ROOT}/src/textio/rendering_test.cc
  ${QUILMAR_ROOT}/src/textio/run_time_error_test.cc
  ${QUILMAR_ROOT}/src/textio/structural_index_test.cc
  ${QUILMAR_ROOT}/src/textio/text_storage_test.cc
  ${QUILMAR_ROOT}/src/textio/uint128_test.cc
  ${QUILMAR_PLATFORM_TESTS_${QUILMAR_PLATFORM}})
