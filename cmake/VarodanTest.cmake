# varodan_add_test(<name> LABEL <subsystem> SOURCES ... LIBS ... [DB] [GUI] [SLOW])
# Builds one Qt Test executable. With DB it is registered once per engine: "<name>_sqlite"
# and "<name>_pg" (label pg); the test support reads VARODAN_TEST_ENGINE to pick the engine.
function(varodan_add_test name)
  cmake_parse_arguments(T "DB;GUI;SLOW" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  target_compile_options(${name} PRIVATE ${VARODAN_TEST_COMPILE_OPTIONS})
  varodan_moc_sources(${name} ${T_SOURCES})
  # one source each: a unity batch gains nothing and makes it a non-main file, which GCC warns
  # about for test classes holding types of the anonymous namespace (-Wsubobject-linkage)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  if(T_GUI OR "foundation_gui" IN_LIST T_LIBS OR "framework" IN_LIST T_LIBS)
    varodan_use_test_pch(${name} GUI)
  else()
    varodan_use_test_pch(${name})
  endif()
  set(labels ${T_LABEL})
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  if(T_SLOW)
    list(APPEND labels slow)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "VARODAN_RESOURCE_DIR=${VARODAN_RESOURCE_DIR}")
  if(T_DB)
    set(tests ${name}_sqlite ${name}_pg)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES LABELS "${labels}"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=sqlite")
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES LABELS "${labels};pg"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=pg")
  else()
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
  endif()
  if(T_SLOW)
    varodan_start_early(${tests})
  endif()
endfunction()

# A fresh build tree has no record of test times, so ctest starts the tests in the order they
# were added. The long ones would then run last, on one core while the others idle; a cost
# starts them first.
function(varodan_start_early)
  set_tests_properties(${ARGN} PROPERTIES COST 100)
endfunction()

# varodan_add_bench(<name> SOURCES ... LIBS ...): a Release benchmark that exits non-zero
# when its ratio limit is exceeded; registered with label bench.
function(varodan_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)  # one source each, as the tests
  varodan_moc_sources(${name} ${B_SOURCES})
  varodan_use_pch(${name})
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "bench"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARODAN_RESOURCE_DIR=${VARODAN_RESOURCE_DIR}")
endfunction()
