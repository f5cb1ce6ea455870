# varodan_add_test(<name> LABEL <subsystem> SOURCES ... LIBS ... [DB] [GUI] [SLOW] [OWN_MAIN])
# Adds a Qt Test class to the test program of its folder ("tests_<folder>", "tests_<folder>_gui"
# for the tests that use widgets), which runs the test its first argument names: the name of
# the test's first source. ctest runs each test in a process of its own, as before. With DB it
# is registered once per engine: "<name>_sqlite" and "<name>_pg" (label pg); the test support
# reads VARODAN_TEST_ENGINE to pick the engine. OWN_MAIN: the source has a main() of its own
# and becomes a program of its own.
#
# When the build uses unity batches, a program compiles all its tests as one file: the
# precompiled header is loaded, and the Qt and Qt Test code the tests share is made, once a
# program instead of once a test. File-local helpers thus go in an anonymous namespace, under
# names no other test of the folder uses.
function(varodan_add_test name)
  cmake_parse_arguments(T "DB;GUI;SLOW;OWN_MAIN" "LABEL" "SOURCES;LIBS" ${ARGN})
  set(gui "")
  if(T_GUI OR "foundation_gui" IN_LIST T_LIBS OR "framework" IN_LIST T_LIBS)
    set(gui GUI)
  endif()
  if(T_OWN_MAIN)
    set(program ${name})
    add_executable(${program} ${T_SOURCES})
    varodan_unit_test_program(${program})
    varodan_test_program_setup(${program} ${gui})
    set(command ${program})
  else()
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "tests_${folder}" program)
    if(gui)
      string(APPEND program "_gui")
    endif()
    if(NOT TARGET ${program})
      add_executable(${program} "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
      varodan_unit_test_program(${program})
      target_include_directories(${program} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
      varodan_test_program_setup(${program} ${gui})
    endif()
    target_sources(${program} PRIVATE ${T_SOURCES})
    list(GET T_SOURCES 0 first)
    get_filename_component(test_name "${first}" NAME_WE)
    set(command ${program} ${test_name})
  endif()
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  varodan_moc_sources(${program} ${T_SOURCES})
  set(labels ${T_LABEL})
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  if(T_SLOW)
    list(APPEND labels slow)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "VARODAN_RESOURCE_DIR=${VARODAN_RESOURCE_DIR}")
  # Tests run in the checkout's root: a file a test leaves in its working folder instead of a
  # temporary folder of its own shows in the checkout, where the test command looks for it.
  set(cwd WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
  if(T_DB)
    set(tests ${name}_sqlite ${name}_pg)
    add_test(NAME ${name}_sqlite COMMAND ${command} ${cwd})
    set_tests_properties(${name}_sqlite PROPERTIES LABELS "${labels}"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=sqlite")
    add_test(NAME ${name}_pg COMMAND ${command} ${cwd})
    set_tests_properties(${name}_pg PROPERTIES LABELS "${labels};pg"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=pg")
  else()
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${command} ${cwd})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
  endif()
  if(T_SLOW)
    varodan_start_early(${tests})
  endif()
endfunction()

# Target unit_tests builds every unit test program and nothing else: the test command builds
# them in the Release tree beside the benchmarks, without the programs the end-to-end scripts
# drive.
function(varodan_unit_test_program program)
  if(NOT TARGET unit_tests)
    add_custom_target(unit_tests)
  endif()
  add_dependencies(unit_tests ${program})
endfunction()

# All tests of a program in one batch (0): the fewest compiles, and a clash of file-local names
# shows at once, whichever batches the tests would otherwise fall into.
set(VARODAN_TEST_UNITY_BATCH_SIZE 0 CACHE STRING "Tests per unity batch of a test program (0: all)")

function(varodan_test_program_setup program)
  target_link_libraries(${program} PRIVATE Qt6::Test)
  target_compile_options(${program} PRIVATE ${VARODAN_TEST_COMPILE_OPTIONS}
    # a test class holding a helper of its anonymous namespace is no fault here: its source is
    # compiled once, also when a unity batch includes it (GCC warns as for a header)
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_target_properties(${program} PROPERTIES
    UNITY_BUILD_BATCH_SIZE ${VARODAN_TEST_UNITY_BATCH_SIZE})
  # a program compiled as one file would compile its precompiled header for a single use
  if(NOT (CMAKE_UNITY_BUILD AND VARODAN_TEST_UNITY_BATCH_SIZE EQUAL 0))
    varodan_use_test_pch(${program} ${ARGN})
  endif()
endfunction()

# A fresh build tree has no record of test times, so ctest starts the tests in the order they
# were added. The long ones would then run last, on one core while the others idle; a cost
# starts them first.
function(varodan_start_early)
  set_tests_properties(${ARGN} PROPERTIES COST 100)
endfunction()

# varodan_add_bench(<name> [ALONE] SOURCES ... LIBS ...): a Release benchmark that exits
# non-zero when its ratio limit is exceeded; registered with label bench. The test command gives
# CTest four slots on up to four cores and three per two cores beyond: a benchmark takes two
# (its own core, and one for the database server or the system), so two run at once on up to
# four cores and three per four cores beyond. ALONE (a tight limit, or a growth with size that a
# busy machine would blur) takes three and starts before the others: on up to four cores it runs
# with no other beside it, on eight beside up to four others (measured there: every ratio within
# the range it has with four slots and eight in all).
function(varodan_add_bench name)
  cmake_parse_arguments(B "ALONE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)  # one source each, as the tests
  varodan_moc_sources(${name} ${B_SOURCES})
  varodan_use_pch(${name})
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")  # as the tests
  set_tests_properties(${name} PROPERTIES LABELS "bench"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARODAN_RESOURCE_DIR=${VARODAN_RESOURCE_DIR}")
  if(B_ALONE)
    set_tests_properties(${name} PROPERTIES PROCESSORS 3 COST 1000)
  else()
    set_tests_properties(${name} PROPERTIES PROCESSORS 2)
  endif()
endfunction()
