# Read by CTest when it starts (the test directory's TEST_INCLUDE_FILES): one test per GoogleTest
# suite of ZELBO_TESTS_BIN, each running that suite's cases in one process. Starting the test
# program costs more than most cases do, the sanitizer build's above all, so a process per case
# would spend much of a run starting processes. A program that cannot list its tests gives one
# test that fails, never an empty run.
execute_process(COMMAND "${ZELBO_TESTS_BIN}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_QUIET)
if(NOT listed EQUAL 0)
  add_test(zelbo_tests.list "${ZELBO_TESTS_BIN}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; its cases follow,
  # indented.
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${ZELBO_TESTS_BIN}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${ZELBO_TESTS_DIR}")
  endif()
endforeach()
