# Registers one CTest test per GoogleTest suite of a test program, so that a
# suite's tests run in one process (one host, one demo root for the suite)
# while the suites run in parallel.  Run after each build of the program:
#   cmake -D PROGRAM=... -D PREFIX=... -D OUT=... -D TIMEOUT=... -D LABEL=...
#         -D ENVIRONMENT=... -P gtest-suites.cmake
# OUT is a CTest script included by the build folder's CTestTestfile.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.",
  # perhaps followed by "  # TypeParam = ..."); test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

# The program's path (the checkout's folder, whatever it was named) in a
# bracket argument whose closing bracket it does not hold.
set(eq "=")
while(PROGRAM MATCHES "]${eq}]" OR ENVIRONMENT MATCHES "]${eq}]")
  string(APPEND eq "=")
endwhile()
set(script "# Generated from ${PROGRAM} --gtest_list_tests; do not edit.\n")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}.${suite}")
  string(APPEND script
    "add_test([=[${name}]=] [${eq}[${PROGRAM}]${eq}] [=[--gtest_filter=${suite}.*]=] --gtest_color=no)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} LABELS ${LABEL}")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [${eq}[${ENVIRONMENT}]${eq}]")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
