# The two kinds of test of this project and its timing drivers, each
# registered one way.

# helix_add_gtest(<target> PREFIX <prefix> SOURCES <file>... LIBRARIES <lib>...)
#
# A GoogleTest program linked with the shared test support, its cases
# registered one by one as <prefix><Suite>.<Case>, run from the caller's
# build folder (tests that write make their own scratch folder). Listing the
# cases runs the program at build time; under the sanitizers, with the large
# static arrays of some programs, that takes seconds on a busy machine.
function(helix_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX" "SOURCES;LIBRARIES")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} test_support GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}"
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       DISCOVERY_TIMEOUT 120)
endfunction()

# helix_add_x_test(<name> SCRIPT <script.sh> ARGS <arg>... [ENVIRONMENT <var=value>...])
#
# An end-to-end run of a real program on its own virtual X server
# (scripts/xvfb-test), driven by the shell functions of
# programs/gui/tests/xdriver.sh. The script gets the driver, the
# window-manager close request and the pointer check through the
# environment, beside any variables given. Labelled x11: only these tests
# are run again when they fail (scripts/test), since a loaded machine can
# drop an X event.
function(helix_add_x_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCRIPT" "ARGS;ENVIRONMENT")
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-test sh ${arg_SCRIPT} ${arg_ARGS})
  set(environment XDRIVER=${CMAKE_SOURCE_DIR}/programs/gui/tests/xdriver.sh
                  XDRIVER_WM_CLOSE=$<TARGET_FILE:gui_wm_close>
                  XDRIVER_POINTER_OVER=$<TARGET_FILE:gui_pointer_over> ${arg_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES TIMEOUT 180 LABELS x11 ENVIRONMENT "${environment}")
endfunction()

# helix_add_bench(<name> SOURCE <bench/name_bench.cpp> LIBRARIES <lib>...)
#
# A timing driver, <name>_bench, kept beside what it times as
# bench/<name>_bench.cpp and built into the bench/ folder of the build, where
# the scripts under bench/ (which build into build-bench/, Release) run it.
# Not a test: timings belong to the scripts, not to ctest.
function(helix_add_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE" "LIBRARIES")
  add_executable(${name}_bench ${arg_SOURCE})
  target_link_libraries(${name}_bench PRIVATE ${arg_LIBRARIES})
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
