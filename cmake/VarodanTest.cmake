# The test and benchmark sources run moc themselves instead of AUTOMOC: a test's meta-object
# code comes from its own .cpp alone (each includes "<base>.moc"), and moc without include
# folders writes the same code in a hundredth of the time, because it then does not read the
# Qt and project headers the source includes. A source with Q_OBJECT that does not include its
# .moc stops the configure step.
function(varodan_moc_sources target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
  foreach(src IN LISTS ARGN)
    get_filename_component(path "${src}" ABSOLUTE)
    get_filename_component(base "${src}" NAME_WE)
    file(READ "${path}" text)
    if(text MATCHES "#include \"${base}\\.moc\"")
      add_custom_command(OUTPUT "${out_dir}/${base}.moc"
        COMMAND Qt6::moc -o "${out_dir}/${base}.moc" "${path}"
        DEPENDS "${path}" Qt6::moc
        COMMENT "moc ${src}" VERBATIM)
      target_sources(${target} PRIVATE "${out_dir}/${base}.moc")
      set_source_files_properties("${out_dir}/${base}.moc" PROPERTIES HEADER_FILE_ONLY ON)
      target_include_directories(${target} PRIVATE "${out_dir}")
    elseif(text MATCHES "Q_OBJECT|Q_GADGET")
      message(FATAL_ERROR "${src}: a class with Q_OBJECT needs #include \"${base}.moc\"")
    endif()
  endforeach()
endfunction()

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
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES LABELS "${labels}"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=sqlite")
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES LABELS "${labels};pg"
      ENVIRONMENT "${env};VARODAN_TEST_ENGINE=pg")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}")
  endif()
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
