# Lists the tests of a gtest program and writes a ctest file that runs them
# many to a process: the tests of one suite in groups of at most GROUP_SIZE,
# each group one ctest entry, while the tests of testing/long_tests.cmake
# (the sweeps' parts, the long end-to-end runs) stay an entry each. Used by
# the AddressSanitizer build, where every test process costs over a second to
# start and to end (relocation, the leak check at exit) before and after its
# test. A group's output names the test that failed, as gtest prints it.
#
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_LIST=... \
#         -D WORKING_DIR=... [-D GROUP_SIZE=20] -P grouped_tests.cmake
#
# The entries keep gtest_discover_tests' names for the tests that stay
# alone (GetParam() values in place of the index), so that ctest -R and -E and
# the costs of testing/long_tests_first.cmake find them; a group is named
# "Suite.*" or, when a suite is split, "Suite.* (2 of 3)".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/long_tests.cmake)
if(NOT GROUP_SIZE)
  set(GROUP_SIZE 20)
endif()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT 60
                OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests: ${result}\n${output}")
endif()

# Square brackets and semicolons would break the list below; no test name
# holds them (gtest allows only letters, digits and "_" and "/").
string(REPLACE ";" "," output "${output}")
string(REPLACE "[" "(" output "${output}")
string(REPLACE "]" ")" output "${output}")
string(REPLACE "\n" ";" output "${output}")

function(quoted out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

set(script "")
set(names "")
set(suite "")
set(members "")  # the tests of the suite read so far
set(common_properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==]")

set(skip_if_skipped "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")

# An entry running the tests of `filter`; `alone` when it is one test, which
# ctest then shows as skipped when gtest skips it (in a group, a skipped test
# would hide the others' results).
macro(add_entry name filter alone)
  quoted(qname "${name}")
  quoted(qexe "${TEST_EXECUTABLE}")
  quoted(qfilter "--gtest_filter=${filter}")
  string(APPEND script "add_test(${qname} ${qexe} ${qfilter} --gtest_also_run_disabled_tests)\n")
  set(properties "${common_properties}")
  if(${alone})
    string(APPEND properties " ${skip_if_skipped}")
  endif()
  string(APPEND script "set_tests_properties(${qname} PROPERTIES ${properties})\n")
  list(APPEND names "${name}")
endmacro()

# Writes the groups of the suite just read.
macro(flush_suite)
  list(LENGTH members count)
  if(count GREATER 0)
    math(EXPR groups "(${count} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
    set(index 0)
    set(group 1)
    while(index LESS count)
      list(SUBLIST members ${index} ${GROUP_SIZE} part)
      string(JOIN ":" filter ${part})
      if(groups EQUAL 1)
        set(name "${suite}.*")
      else()
        set(name "${suite}.* (${group} of ${groups})")
      endif()
      add_entry("${name}" "${filter}" FALSE)
      math(EXPR index "${index} + ${GROUP_SIZE}")
      math(EXPR group "${group} + 1")
    endwhile()
  endif()
  set(members "")
endmacro()

foreach(line IN LISTS output)
  if(line STREQUAL "" OR line MATCHES "^Running main\\(\\)")
    continue()
  endif()
  if(NOT line MATCHES "^  ")
    flush_suite()
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    continue()
  endif()
  string(STRIP "${line}" test)
  # gtest_discover_tests' name: "/<value>" in place of "/<index>  # GetParam() = <value>".
  string(REGEX REPLACE "/[0-9]+[ #]+GetParam\\(\\) = " "/" pretty "${test}")
  string(REGEX REPLACE " +#.*" "" pretty "${pretty}")
  string(REGEX REPLACE " +#.*" "" test "${test}")
  set(long FALSE)
  set(rest ${MINDCORE_LONG_TESTS})
  while(rest)
    list(POP_FRONT rest pattern cost)
    if("${suite}.${pretty}" MATCHES "${pattern}")
      set(long TRUE)
      break()
    endif()
  endwhile()
  if(long)
    add_entry("${suite}.${pretty}" "${suite}.${test}" TRUE)
  else()
    list(APPEND members "${suite}.${test}")
  endif()
endforeach()
flush_suite()

string(APPEND script "set(${TEST_LIST} [==[${names}]==])\n")
file(WRITE "${CTEST_FILE}" "${script}")
