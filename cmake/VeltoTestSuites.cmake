# velto_add_test_suites(<target> [PROPERTIES <name> <value>...])
#
# One CTest test per GoogleTest suite of the test program <target>: each
# runs the program with --velto_fork_each and --gtest_filter=<suite>.*, so
# every test of the suite still runs alone in a fresh process, forked from
# one started once (tests/support/ForkEachTest.h). The suites are listed
# when CTest starts, as gtest_discover_tests(... DISCOVERY_MODE PRE_TEST)
# does, so a build never runs the test program. Each suite test gets the
# PROPERTIES given, a time limit of the runner's 300 s per test, and counts
# as skipped when every test in it skipped.
#
# Run as a script (cmake -P) by CTest, the file writes the CTest lines.

set(VELTO_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(velto_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 "" "" "" "PROPERTIES")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  string(CONCAT content
    "set(executable [==[$<TARGET_FILE:${target}>]==])\n"
    "set(tests_file [==[${base}_tests.cmake]==])\n"
    "if(NOT EXISTS \"\${executable}\")\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "  return()\n"
    "endif()\n"
    "if(NOT EXISTS \"\${tests_file}\" OR NOT \"\${tests_file}\" IS_NEWER_THAN \"\${executable}\"\n"
    "   OR NOT \"\${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"\n"
    "   OR NOT \"\${tests_file}\" IS_NEWER_THAN [==[${VELTO_TEST_SUITES_SCRIPT}]==])\n"
    "  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D \"EXECUTABLE=\${executable}\"\n"
    "                  -D \"TESTS_FILE=\${tests_file}\" -D [==[WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "                  -D [==[PROPERTIES=${_PROPERTIES}]==] -P [==[${VELTO_TEST_SUITES_SCRIPT}]==]\n"
    "                  RESULT_VARIABLE listed)\n"
    "  if(NOT listed EQUAL 0)\n"
    "    add_test(${target}_NOT_LISTED ${target}_NOT_LISTED)\n"
    "    return()\n"
    "  endif()\n"
    "endif()\n"
    "include(\"\${tests_file}\")\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# The suites of EXECUTABLE's test list, in order, with the count of tests
# in each: suites in out_suites, counts in out_counts.
function(velto_list_test_suites out_suites out_counts)
  execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(counts)
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ")
      math(EXPR count "${count} + 1")
    elseif(line MATCHES "^([^ #]+)\\.")
      if(suites)
        list(APPEND counts ${count})
      endif()
      list(APPEND suites "${CMAKE_MATCH_1}")
      set(count 0)
    endif()
  endforeach()
  if(suites)
    list(APPEND counts ${count})
  endif()
  set(${out_suites} "${suites}" PARENT_SCOPE)
  set(${out_counts} "${counts}" PARENT_SCOPE)
endfunction()

function(velto_write_test_suites)
  velto_list_test_suites(suites counts)
  list(JOIN PROPERTIES " " properties)
  set(script "")
  foreach(suite count IN ZIP_LISTS suites counts)
    math(EXPR time_limit "(${count} + 1) * 300")
    # A suite that judges time against a JACK server's clock takes two of
    # CTest's jobs: that server, started without real-time scheduling, counts
    # frames slower when the processors it shares are all taken.
    set(processors 1)
    if(suite MATCHES "Jack")
      set(processors 2)
    endif()
    string(APPEND script
      "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] --velto_fork_each [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
      "  SKIP_REGULAR_EXPRESSION \"velto: every test skipped\" TIMEOUT ${time_limit}\n"
      "  PROCESSORS ${processors} ${properties})\n")
  endforeach()
  file(WRITE "${TESTS_FILE}" "${script}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velto_write_test_suites()
endif()
